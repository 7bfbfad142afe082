// What the database layer traces: connections opened and closed, named
// without their passwords, and every statement with its rows and time, also
// from several threads at once; and nothing at all while nobody listens or
// Offline is set. Built once more under ThreadSanitizer by scripts/test.sh.

#include "base/KsStrings.h"
#include "db/KsAdo.h"
#include "db/KsConnectionTarget.h"
#include "db/KsConnectionTrace.h"
#include "db/KsTrace.h"
#include "support/TestCatalogue.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Stands in for the trace window: attached and listening for its lifetime.
class Listener : public QObject {
public:
    explicit Listener(bool listening = true) { ks::trace::attachWindow(this, listening); }
    ~Listener() override
    {
        ks::trace::detachWindow(this);
        ks::trace::takePending();
        ks::trace::setOffline(false);
    }
    bool event(QEvent *event) override
    {
        return event->type() == ks::trace::pendingEventType() || QObject::event(event);
    }
};

void matchLines(const QStringList &lines, const QStringList &patterns)
{
    QCOMPARE(lines.size(), patterns.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpression pattern(QLatin1Char('^') + patterns.at(i) + QLatin1Char('$'));
        QVERIFY2(
            pattern.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i) + QStringLiteral(" / ") + patterns.at(i)));
    }
}

} // namespace

class TestConnectionTrace : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;

    ks::ConnectionTarget target() const
    {
        ks::ConnectionTarget target;
        target.kind = ks::ConnectionTarget::Kind::CatalogueFile;
        target.qtDriver = QStringLiteral("QSQLITE");
        target.databaseName = m_file;
        return target;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("trace.qmcat"));
        ks::test::makeCatalogue(m_file,
            {QStringLiteral("create table t (n integer)"), QStringLiteral("insert into t values (1), (2), (3)")});
    }

    void connectionAndStatementsAreTraced()
    {
        const Listener listener;
        {
            ks::Connection connection;
            connection.openTarget(target());
            auto rows = connection.execute(QStringLiteral("select n from t order by n"));
            int read = 0;
            for (; !rows->eof(); rows->moveNext())
                read += rows->value(0).toInt();
            QCOMPARE(read, 6);
            rows->close();
            rows.reset(); // closed and then let go: traced once
            auto one = connection.execute(QStringLiteral("select n from t where n = 2"));
            // Let go without closing, unread.
        }
        const QString file = QRegularExpression::escape(m_file);
        matchLines(ks::trace::takePending(),
            {QStringLiteral("Opened catalogue file ") + file + QStringLiteral(" in \\d+\\.\\d ms"),
                QStringLiteral("#(\\d+) Execute: select n from t order by n"),
                QStringLiteral("#\\d+ 3 rows read in \\d+\\.\\d ms"),
                QStringLiteral("#\\d+ Execute: select n from t where n = 2"),
                QStringLiteral("#\\d+ 1 row read in \\d+\\.\\d ms"), QStringLiteral("Closed catalogue file ") + file});
    }

    void failuresAreTraced()
    {
        const Listener listener;
        ks::Connection connection;
        connection.openTarget(target());
        QVERIFY_THROWS_EXCEPTION(ks::Error, connection.execute(QStringLiteral("select x from nowhere")));
        connection.close();
        connection.close(); // closing twice traces once
        ks::ConnectionTarget missing = target();
        missing.databaseName = m_dir.filePath(QStringLiteral("missing/none.qmcat"));
        QVERIFY_THROWS_EXCEPTION(ks::Error, connection.openTarget(missing));
        const QStringList lines = ks::trace::takePending();
        QCOMPARE(lines.size(), 5);
        QVERIFY(
            lines.at(2).contains(QRegularExpression(QStringLiteral("^#\\d+ Failed after \\d+\\.\\d ms: .*nowhere"))));
        QVERIFY(lines.at(3).startsWith(QStringLiteral("Closed ")));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("Opening catalogue file ")));
        QVERIFY(lines.at(4).contains(QStringLiteral(" failed after ")));
    }

    void untranslatableStringIsTracedWithoutPassword()
    {
        const Listener listener;
        const QString notCatalogue = m_dir.filePath(QStringLiteral("notes.txt"));
        QFile file(notCatalogue);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just text");
        file.close();
        ks::Connection connection;
        QVERIFY_THROWS_EXCEPTION(ks::Error,
            connection.open(QStringLiteral("Provider=OraOLEDB.Oracle;Data Source=") + notCatalogue
                    + QStringLiteral(";User Id=scott;Password=tiger"),
                QString(), QString()));
        const QStringList lines = ks::trace::takePending();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("Opening OraOLEDB.Oracle data source ") + notCatalogue
                     + QStringLiteral(" as scott failed: ")),
            qPrintable(lines.first()));
        QVERIFY(!lines.first().contains(QStringLiteral("tiger")));
    }

    // Each thread its own connection, all tracing at once: every statement
    // has its number, its Execute line and its rows line, in that order.
    void connectionsOnManyThreadsTraceEveryStatement()
    {
        const Listener listener;
        constexpr int Threads = 4;
        constexpr int Statements = 50;
        std::vector<std::thread> threads;
        std::atomic<int> failures {0};
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back([this, &failures] {
                try {
                    ks::Connection connection;
                    connection.openTarget(target());
                    for (int i = 0; i < Statements; ++i) {
                        auto rows = connection.execute(QStringLiteral("select n from t"));
                        while (!rows->eof())
                            rows->moveNext();
                    }
                } catch (...) {
                    ++failures;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        const QStringList lines = ks::trace::takePending();
        QCOMPARE(lines.size(), Threads * (2 + 2 * Statements));
        QHash<QString, QStringList> byStatement;
        static const QRegularExpression numbered(QStringLiteral("^(#\\d+) (.*)$"));
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = numbered.match(line);
            if (match.hasMatch())
                byStatement[match.captured(1)] << match.captured(2);
        }
        QCOMPARE(byStatement.size(), Threads * Statements);
        for (const QStringList &statement : std::as_const(byStatement)) {
            QCOMPARE(statement.size(), 2);
            QCOMPARE(statement.first(), QStringLiteral("Execute: select n from t"));
            QVERIFY2(statement.last().startsWith(QStringLiteral("3 rows read in ")), qPrintable(statement.last()));
        }
    }

    void nothingIsTracedWhileNobodyListens_data()
    {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<bool>("offline");
        QTest::newRow("no window") << false << false << false;
        QTest::newRow("window not logging") << true << false << false;
        QTest::newRow("offline") << true << true << true;
    }

    void nothingIsTracedWhileNobodyListens()
    {
        QFETCH(bool, attached);
        QFETCH(bool, listening);
        QFETCH(bool, offline);
        std::unique_ptr<Listener> listener;
        if (attached)
            listener = std::make_unique<Listener>(listening);
        ks::trace::setOffline(offline);
        ks::Connection connection;
        connection.openTarget(target());
        auto rows = connection.execute(QStringLiteral("select count(*) from t"));
        QCOMPARE(rows->value(0).toInt(), 3);
        rows.reset();
        connection.close();
        ks::trace::setOffline(false);
        QCOMPARE(ks::trace::pendingCount(), 0);
    }

    void passwordsNeverReachTheTrace_data()
    {
        QTest::addColumn<QString>("odbc");
        QTest::addColumn<QString>("traced");
        QTest::newRow("plain") << "Driver={FreeTDS};Server=s;UID=sa;PWD=secret;Database=db"
                               << "Driver={FreeTDS};Server=s;UID=sa;Database=db";
        QTest::newRow("braced with ; and }}") << "Driver={X};PWD={se;cr}}et};UID={u}"
                                              << "Driver={X};UID={u}";
        QTest::newRow("Password, any case") << "password=x;Server=s"
                                            << "Server=s";
        QTest::newRow("at the end") << "Server=s;Pwd = {a}"
                                    << "Server=s";
        QTest::newRow("alone") << "PWD=only"
                               << "";
        QTest::newRow("a key that only begins alike") << "PWDX=kept;PWD=gone"
                                                      << "PWDX=kept";
    }

    void passwordsNeverReachTheTrace()
    {
        QFETCH(QString, odbc);
        QFETCH(QString, traced);
        QCOMPARE(ks::withoutOdbcPassword(odbc), traced);
        ks::ConnectionTarget target;
        target.kind = ks::ConnectionTarget::Kind::Odbc;
        target.databaseName = odbc;
        QCOMPARE(ks::traceTargetName(target), QStringLiteral("ODBC ") + traced);
    }

    void addressPasswordNeverReachesTheTrace()
    {
        QCOMPARE(ks::withoutAddressPassword(QStringLiteral("postgresql://quill:secret@db.example:5433/shop")),
            QStringLiteral("postgresql://quill@db.example:5433/shop"));
        QCOMPARE(ks::withoutAddressPassword(QStringLiteral("ORCL")), QStringLiteral("ORCL"));
    }

    void oracleTargetNamesUserButNotPassword()
    {
        ks::ConnectionTarget target;
        target.kind = ks::ConnectionTarget::Kind::Oci;
        target.databaseName = QStringLiteral("ORCL");
        target.userName = QStringLiteral("SCOTT");
        target.password = QStringLiteral("tiger");
        const QString name = ks::traceTargetName(target);
        QCOMPARE(name, QStringLiteral("Oracle ORCL as SCOTT"));
    }
};

QTEST_GUILESS_MAIN(TestConnectionTrace)
#include "tst_connectiontrace.moc"
