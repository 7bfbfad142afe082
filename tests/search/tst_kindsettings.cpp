// Each catalogue kind asked without a window: what its addresses name, and
// the values its search options refuse.

#include "base/KsStrings.h"
#include "db/KsConnectionString.h"
#include "kinds/KsKinds.h"
#include "search/KsCatalogueKind.h"

#include <QUrl>
#include <QtTest>

class TestKindSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        // The connection string's fields as "key=value" pairs, an option value
        // as "--name=value"; empty for an address that is refused.
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("needsPassword");
        QTest::newRow("oracle alias") << "oracle://scott@orcl" << QStringList {"user id=scott", "data source=orcl"}
                                      << true;
        QTest::newRow("oracle easy connect") << "oracle://scott@db.example.com:1521/ORCL.example"
                                             << QStringList {"data source=db.example.com:1521/ORCL.example"} << true;
        QTest::newRow("oracle user with a semicolon") << "oracle://a%3Bb@orcl"
                                                      << QStringList {"user id=a;b", "provider=OraOLEDB.Oracle"} << true;
        QTest::newRow("oracle without user") << "oracle://orcl" << QStringList() << false;
        QTest::newRow("password in an address") << "oracle://scott:tiger@orcl" << QStringList() << false;
        QTest::newRow("mssql login") << "mssql://sa@db:1433/Shop"
                                     << QStringList {"data source=db,1433", "initial catalog=Shop", "user id=sa"}
                                     << true;
        QTest::newRow("mssql windows login") << "mssql://db/Shop"
                                             << QStringList {"integrated security=SSPI", "user id="} << false;
        QTest::newRow("mssql without database") << "mssql://sa@db" << QStringList() << false;
        QTest::newRow("postgresql") << "postgresql://ann@db:6000/shop"
                                    << QStringList {"data source=postgresql://ann@db:6000/shop"} << false;
        QTest::newRow("designer") << "designer://repos@orcl/ORDERS.EU.3"
                                  << QStringList {"user id=repos", "data source=orcl", "--app-system=ORDERS.EU.3"}
                                  << true;
    }

    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, expected);
        QFETCH(bool, needsPassword);
        const QUrl url(address);
        const ks::CatalogueKind *kind = ks::catalogueKind(url.scheme());
        QVERIFY(kind);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(ks::Error, kind->resolveAddress(url));
            return;
        }
        const ks::ConnectionAddress resolved = kind->resolveAddress(url);
        for (const QString &pair : std::as_const(expected)) {
            const qsizetype equals = pair.indexOf(u'=');
            if (pair.startsWith(QStringLiteral("--")))
                QCOMPARE(resolved.values.value(pair.mid(2, equals - 2)), pair.mid(equals + 1));
            else
                QCOMPARE(ks::GetConnectionValue(resolved.connectionString, pair.left(equals)), pair.mid(equals + 1));
        }
        QCOMPARE(kind->needsPassword(resolved.connectionString), needsPassword);
        // A password given later takes the place of the empty one.
        const QString withPassword = kind->withPassword(resolved.connectionString, QStringLiteral("p;w"));
        QCOMPARE(ks::GetConnectionValue(withPassword, QStringLiteral("password")), QStringLiteral("p;w"));
        QVERIFY(!kind->needsPassword(withPassword));
    }

    // A catalogue file needs no password, whoever the string names.
    void catalogueFilesNeedNoPassword()
    {
        for (const ks::CatalogueKind *kind : ks::catalogueKinds()) {
            const QString file = kind->fileConnectionString(QStringLiteral("/data/shop.qmcat"));
            QCOMPARE(ks::GetConnectionValue(file, QStringLiteral("data source")), QStringLiteral("/data/shop.qmcat"));
            QVERIFY(!kind->needsPassword(file + QStringLiteral(";User ID=scott")));
        }
    }

    void refusedValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::newRow("dictionary") << "oracle" << "dictionary" << "dba_";
        QTest::newRow("switch") << "postgresql" << "comments" << "maybe";
        QTest::newRow("designer without application system") << "designer" << "app-system" << " ";
    }

    // Refused before anything runs, with the option named.
    void refusedValues()
    {
        QFETCH(QString, kind);
        QFETCH(QString, option);
        QFETCH(QString, value);
        ks::SearchSettings settings {QStringLiteral("x"), {{option, value}}};
        try {
            ks::catalogueKind(kind)->prepareSearch(settings);
            QFAIL("the value was taken");
        } catch (const ks::Error &error) {
            QVERIFY2(error.message().contains(option), qPrintable(error.message()));
        }
        // Its default is taken, except where there is none to take.
        settings.values.remove(option);
        if (option != QStringLiteral("app-system"))
            QVERIFY(ks::catalogueKind(kind)->prepareSearch(settings));
    }
};

QTEST_GUILESS_MAIN(TestKindSettings)
#include "tst_kindsettings.moc"
