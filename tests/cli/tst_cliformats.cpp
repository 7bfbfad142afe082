// The formats quillmere-search and the windows' export write, read back by
// real parsers (Qt's JSON, and a CSV reader of RFC 4180 here); the table cut
// to a width; what a connection argument names; and the search settings the
// command line gives each kind.

#include "CliParsers.h"
#include "base/KsStrings.h"
#include "cli/KsCliConnection.h"
#include "cli/KsCliOptions.h"
#include "cli/KsCliTable.h"
#include "kinds/KsKinds.h"
#include "search/KsResultFormat.h"

#include <QtTest>

namespace {

const QStringList kColumns = ks::resultColumns(true);

} // namespace

class TestCliFormats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesRoundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("value");
        const QString hard = QStringLiteral("a, \"b\"\tc\nd\r\ne \\ Müller ß 日本 \U0001F600");
        const QList<std::pair<const char *, ks::RecordFormat>> formats {{"csv", ks::RecordFormat::Csv},
            {"tsv", ks::RecordFormat::Tsv}, {"json", ks::RecordFormat::Json}, {"jsonl", ks::RecordFormat::Jsonl}};
        for (const auto &[name, format] : formats) {
            QTest::addRow("%s separators and letters", name) << int(format) << hard;
            QTest::addRow("%s empty", name) << int(format) << QStringLiteral("");
            QTest::addRow("%s backslash before t", name) << int(format) << QStringLiteral("C:\\temp\\n");
        }
    }
    void valuesRoundTrip()
    {
        QFETCH(int, format);
        QFETCH(QString, value);
        const auto recordFormat = ks::RecordFormat(format);
        const std::unique_ptr<ks::RecordWriter> writer = ks::makeRecordWriter(recordFormat, kColumns);
        const QList<QStringList> records {
            {QStringLiteral("one"), value, QStringLiteral("Table"), QStringLiteral("HR"), value, value},
            {value, QStringLiteral("x"), QString(""), QString(""), QStringLiteral("Column Name"), QStringLiteral("y")}};
        QByteArray bytes = writer->begin();
        for (const QStringList &record : records)
            writer->write(record, bytes);
        bytes += writer->end();
        static const char *const names[] = {"tsv", "csv", "json", "jsonl"};
        const QList<QStringList> read = ks::test::readRecords(QLatin1String(names[format]), bytes, kColumns);
        // One JSON object a line: a line break inside a value is escaped.
        if (recordFormat == ks::RecordFormat::Jsonl)
            QCOMPARE(bytes.count('\n'), records.size());
        QCOMPARE(read, QList<QStringList>() << kColumns << records);
    }

    void tableFitsTheWidth()
    {
        const QList<QStringList> records {
            {QStringLiteral("oracle-demo.qmcat"), QStringLiteral("EMPLOYEES.EMPLOYEE_ID"), QStringLiteral("Column"),
                QStringLiteral("HR"), QStringLiteral("Column Comment\nover two lines")},
            {QStringLiteral("mssql-demo.qmcat"), QStringLiteral("Orders"), QStringLiteral("Table"),
                QStringLiteral("dbo"), QStringLiteral("Table Name")}};
        const QStringList columns = ks::resultColumns(false);
        for (const int width : {0, 60, 30}) {
            const QStringList lines
                = QString::fromUtf8(ks::cli::formatTable(columns, records, width)).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), records.size() + 1);
            // Every column starts where the header's does.
            const qsizetype typeAt = lines.constFirst().indexOf(QStringLiteral("type"));
            for (const QString &line : lines) {
                if (width > 0)
                    QVERIFY2(line.size() <= width, qPrintable(line));
                QVERIFY(line.at(typeAt - 1) == u' ' && line.at(typeAt) != u' ');
            }
            QCOMPARE(lines.at(2).contains(QStringLiteral("Orders")), width != 30);
        }
    }

    // What each kind searches with for a command line: the window's start
    // state, then the options in order, a later one winning.
    void settingsPerKind_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // name=value of the options changed from their defaults
        QTest::addColumn<QStringList>("ignored");
        const auto row = [](const char *tag, const QStringList &arguments, const char *kind, const char *expected,
                             const QStringList &ignored = {}) {
            QTest::newRow(tag) << arguments << QString::fromLatin1(kind) << QString::fromLatin1(expected) << ignored;
        };
        row("defaults", {}, "oracle", "");
        row("no ignore case", {QStringLiteral("--no-ignore-case")}, "oracle", "ignore-case=0");
        row("short ignore case after no", {QStringLiteral("--no-ignore-case"), QStringLiteral("-i")}, "postgresql", "");
        row("names only", {QStringLiteral("--names-only")}, "oracle", "code=0 comments=0 definitions=0 triggers=0");
        row("names only, then code", {QStringLiteral("--names-only"), QStringLiteral("--code")}, "mssql", "");
        row("code, then names only", {QStringLiteral("--code"), QStringLiteral("--names-only")}, "mssql", "code=0");
        row("values", {QStringLiteral("--dictionary=all"), QStringLiteral("--schema"), QStringLiteral("HR")}, "oracle",
            "dictionary=all schema=HR");
        row("ignored by the kind", {QStringLiteral("--schema=HR"), QStringLiteral("--triggers")}, "mssql", "",
            {QStringLiteral("schema"), QStringLiteral("triggers")});
        row("designer", {QStringLiteral("--app-system"), QStringLiteral("SHOP.2"), QStringLiteral("--owning-user")},
            "designer", "app-system=SHOP.2 owning-user=1");
    }
    void settingsPerKind()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QFETCH(QStringList, ignored);
        const ks::CatalogueKind *catalogueKind = ks::catalogueKind(kind);
        QVERIFY(catalogueKind);
        const ks::cli::CliCommand command = ks::cli::parseArguments(
            QStringList {ks::cli::kProgramName} << arguments << QStringLiteral("  Text ") << QStringLiteral("a.qmcat"),
            ks::catalogueKinds());
        QCOMPARE(command.action, ks::cli::CliCommand::Run);
        const ks::cli::KindSettings settings = ks::cli::settingsFor(*catalogueKind, command.request, {});
        // The text goes to the kind as typed; its search trims it as the window's does.
        QCOMPARE(settings.settings.text, QStringLiteral("  Text "));
        QStringList changed;
        for (const ks::SearchOption &option : catalogueKind->searchOptions()) {
            if (settings.settings.value(option) != option.defaultValue)
                changed << option.name + u'=' + settings.settings.value(option);
        }
        changed.sort();
        QCOMPARE(changed.join(u' '), expected);
        QCOMPARE(settings.ignored, ignored);
    }

    // What a CONNECTION argument names; a password in one is refused.
    void connectionsResolve_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("kind"); // empty: refused
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("appSystem");
        const QString demo = qEnvironmentVariable("QUILLMERE_DEMO_CATALOGUE");
        QTest::newRow("catalogue file") << demo << "oracle"
                                        << QStringLiteral("provider=OraOLEDB.Oracle;data source=") + demo << "";
        QTest::newRow("oracle address") << "oracle://scott@db.example.com:1521/orcl"
                                        << "oracle"
                                        << "provider=OraOLEDB.Oracle;user id=scott;data source=db.example.com:1521/orcl"
                                        << "";
        QTest::newRow("windows login") << "mssql://db.example.com:1433/shop"
                                       << "mssql"
                                       << "Provider=sqloledb;Data Source=db.example.com,1433;Initial Catalog=shop;"
                                          "Integrated Security=SSPI"
                                       << "";
        QTest::newRow("designer address") << "designer://ann@repo/SHOP.2"
                                          << "designer"
                                          << "provider=OraOLEDB.Oracle;user id=ann;data source=repo"
                                          << "SHOP.2";
        QTest::newRow("connection string with an address") << "Provider=PostgreSQL;Data Source=postgresql://ann@db/shop"
                                                           << "postgresql"
                                                           << "Provider=PostgreSQL;Data Source=postgresql://ann@db/shop"
                                                           << "";
        QTest::newRow("kind before a connection string")
            << "designer:provider=OraOLEDB.Oracle;user id=ann;data source=repo"
            << "designer"
            << "provider=OraOLEDB.Oracle;user id=ann;data source=repo"
            << "";
        QTest::newRow("sql server login, user with a semicolon") << "mssql://a%3Bb@db/shop"
                                                                 << "mssql"
                                                                 << "Provider=sqloledb;Data Source=db;Initial "
                                                                    "Catalog=shop;User Id=\"a;b\";Password="
                                                                 << "";
        QTest::newRow("oracle address without user") << "oracle://orcl"
                                                     << ""
                                                     << ""
                                                     << "";
        QTest::newRow("sql server address without database") << "mssql://sa@db"
                                                             << ""
                                                             << ""
                                                             << "";
        QTest::newRow("password in an address") << "oracle://scott:tiger@orcl"
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("password in a string") << "Provider=sqloledb;Data Source=db;User Id=sa;Password=x"
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("unknown scheme") << "mysql://root@db/shop"
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("no such file") << "no-such.qmcat"
                                      << ""
                                      << ""
                                      << "";
    }
    void connectionsResolve()
    {
        QFETCH(QString, argument);
        QFETCH(QString, kind);
        QFETCH(QString, connectionString);
        QFETCH(QString, appSystem);
        if (kind.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(ks::Error, ks::cli::resolveConnection(argument, ks::catalogueKinds()));
            return;
        }
        const ks::cli::ResolvedConnection resolved = ks::cli::resolveConnection(argument, ks::catalogueKinds());
        QCOMPARE(resolved.kind, ks::catalogueKind(kind));
        QCOMPARE(resolved.connectionString, connectionString);
        QCOMPARE(resolved.values.value(QStringLiteral("app-system")), appSystem);
    }

    void mistakesGiveStatusTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no connection") << QStringList {QStringLiteral("text")};
        QTest::newRow("blank text") << QStringList {QStringLiteral(" \t"), QStringLiteral("c")};
        QTest::newRow("unknown format") << QStringList {
            QStringLiteral("--format=xml"), QStringLiteral("t"), QStringLiteral("c")};
        QTest::newRow("unknown option") << QStringList {
            QStringLiteral("--colour"), QStringLiteral("t"), QStringLiteral("c")};
        QTest::newRow("no off form of a value")
            << QStringList {QStringLiteral("--no-schema"), QStringLiteral("t"), QStringLiteral("c")};
    }
    void mistakesGiveStatusTwo()
    {
        QFETCH(QStringList, arguments);
        const ks::cli::CliCommand command
            = ks::cli::parseArguments(QStringList {ks::cli::kProgramName} << arguments, ks::catalogueKinds());
        QCOMPARE(command.action, ks::cli::CliCommand::Exit);
        QCOMPARE(command.exitCode, int(ks::cli::Failed));
        QVERIFY(command.errorOutput.startsWith(ks::cli::kProgramName + QStringLiteral(": ")));
        QVERIFY(command.output.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliFormats)
#include "tst_cliformats.moc"
