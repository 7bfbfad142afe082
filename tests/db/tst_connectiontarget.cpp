// The translation of ADO connection strings into what Qt SQL opens, with the
// installed drivers given by each case, so every shape is checked whatever
// this machine has installed.

#include "base/KsStrings.h"
#include "db/KsConnectionTarget.h"
#include "support/TestCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Kind = ks::ConnectionTarget::Kind;
Q_DECLARE_METATYPE(ks::ConnectionTarget::Kind)
Q_DECLARE_METATYPE(ks::CatalogueFileCheck::Kind)

namespace {

const QString kCatalogue = QStringLiteral("/data/scott.qmcat");
const QString kTextFile = QStringLiteral("/etc/hostname");
const QString kLockedFile = QStringLiteral("/data/locked.qmcat");
const QString kFolder = QStringLiteral("/data");
const QString kOdbc3 = QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3");
// SQL Server logins are bounded, so a silent server cannot hold the program.
const QString kOdbc3Login = kOdbc3 + QStringLiteral(";SQL_ATTR_LOGIN_TIMEOUT=15");

ks::DriverEnvironment environment(const QStringList &qtDrivers, const QStringList &odbcDrivers)
{
    ks::DriverEnvironment result;
    result.qtDrivers = qtDrivers;
    result.odbcDrivers = odbcDrivers;
    result.inspectFile = [](const QString &path) {
        using Check = ks::CatalogueFileCheck;
        if (path == kCatalogue)
            return Check {Check::Kind::Catalogue, {}};
        if (path == kTextFile)
            return Check {Check::Kind::NotCatalogue, QStringLiteral("file is not a database")};
        if (path == kLockedFile)
            return Check {Check::Kind::Unreadable, QStringLiteral("Permission denied")};
        if (path == kFolder)
            return Check {Check::Kind::Folder, {}};
        return Check {};
    };
    return result;
}

const QStringList kQtAll = {QStringLiteral("QSQLITE"), QStringLiteral("QODBC"), QStringLiteral("QOCI")};
const QStringList kQtNoOci = {QStringLiteral("QSQLITE"), QStringLiteral("QODBC")};
const QStringList kFreeTds = {QStringLiteral("FreeTDS"), QStringLiteral("SQLite3")};

} // namespace

class TestConnectionTarget : public QObject {
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
    void catalogueDialectFollowsProvider_data();
    void catalogueDialectFollowsProvider();
    void registeredKindTellsItsFiles();
    void failureSaysWhatIsMissing_data();
    void failureSaysWhatIsMissing();
    void integratedLoginWithoutTicketSaysSo_data();
    void integratedLoginWithoutTicketSaysSo();
    void kerberosCredentialsAreLookedFor_data();
    void kerberosCredentialsAreLookedFor();
    void bracedValues_data();
    void bracedValues();
    void catalogueFileIsRecognisedByItsHeader();
    void fileNamedAsDataSourceIsInspected_data();
    void fileNamedAsDataSourceIsInspected();
    void unreadableFileIsNamedSo();
    void systemListsRegisteredOdbcDrivers();
};

void TestConnectionTarget::translation_data()
{
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("qtDrivers");
    QTest::addColumn<QStringList>("odbcDrivers");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("qtDriver");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("targetUser");
    QTest::addColumn<QString>("targetPassword");
    QTest::addColumn<QString>("options");

    const QString ora = QStringLiteral("provider=OraOLEDB.Oracle;user id=scott;password=tiger;data source=");

    QTest::newRow("oracle catalogue file")
        << ora + kCatalogue << ""
        << "" << kQtAll << kFreeTds << Kind::CatalogueFile << "QSQLITE" << kCatalogue << ""
        << ""
        << "QSQLITE_OPEN_READONLY";
    QTest::newRow("sql server catalogue file")
        << "Provider=sqloledb;Data Source=" + kCatalogue + ";Initial Catalog=db;Integrated Security=SSPI"
        << ""
        << "" << kQtAll << QStringList() << Kind::CatalogueFile << "QSQLITE" << kCatalogue << ""
        << ""
        << "QSQLITE_OPEN_READONLY";
    QTest::newRow("oracle through QOCI") << ora + "db.example.com:1521/ORCL"
                                         << ""
                                         << "" << kQtAll << QStringList() << Kind::Oci << "QOCI"
                                         << "db.example.com:1521/ORCL"
                                         << "scott"
                                         << "tiger"
                                         << "";
    QTest::newRow("oracle through QOCI, arguments replace the login")
        << ora + "PROD"
        << "ann"
        << "pw" << kQtAll << QStringList() << Kind::Oci << "QOCI"
        << "PROD"
        << "ann"
        << "pw"
        << "";
    QTest::newRow("oracle through QOCI, default database") << "provider=OraOLEDB.Oracle;user id=scott;password=tiger"
                                                           << ""
                                                           << "" << kQtAll << QStringList() << Kind::Oci << "QOCI"
                                                           << ""
                                                           << "scott"
                                                           << "tiger"
                                                           << "";
    QTest::newRow("oracle through ODBC") << ora + "PROD"
                                         << ""
                                         << "" << kQtNoOci << QStringList {"FreeTDS", "Oracle 21 ODBC driver"}
                                         << Kind::Odbc << "QODBC"
                                         << "Driver={Oracle 21 ODBC driver};DBQ={PROD};UID={scott};PWD={tiger}"
                                         << ""
                                         << "" << kOdbc3;
    QTest::newRow("oracle through ODBC, easy connect and default database")
        << "provider=OraOLEDB.Oracle;user id=scott;password=t}ger"
        << ""
        << "" << kQtNoOci << QStringList {"Oracle in instantclient_21_12"} << Kind::Odbc << "QODBC"
        << "Driver={Oracle in instantclient_21_12};UID={scott};PWD={t}}ger}"
        << ""
        << "" << kOdbc3;
    QTest::newRow("provider name ignores case") << "PROVIDER=oraoledb.oracle;USER ID=scott;PASSWORD=tiger;DATA SOURCE=X"
                                                << ""
                                                << "" << kQtAll << QStringList() << Kind::Oci << "QOCI"
                                                << "X"
                                                << "scott"
                                                << "tiger"
                                                << "";

    const QString sqlLogin
        = QStringLiteral("Provider=sqloledb;Data Source=%1;Initial Catalog=Sales;User Id=sa;Password=pw");
    QTest::newRow("sql server, driver 18 preferred")
        << sqlLogin.arg("srv") << ""
        << "" << kQtNoOci << QStringList {"FreeTDS", "ODBC Driver 17 for SQL Server", "ODBC Driver 18 for SQL Server"}
        << Kind::Odbc << "QODBC"
        << "Driver={ODBC Driver 18 for SQL Server};Server={srv};Database={Sales};UID={sa};PWD={pw};Encrypt=Optional"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, driver 17 before FreeTDS")
        << sqlLogin.arg("srv,1433") << ""
        << "" << kQtNoOci << QStringList {"FreeTDS", "ODBC Driver 17 for SQL Server"} << Kind::Odbc << "QODBC"
        << "Driver={ODBC Driver 17 for SQL Server};Server={srv,1433};Database={Sales};UID={sa};PWD={pw}"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, microsoft driver with instance")
        << sqlLogin.arg("srv\\SQLEXPRESS") << ""
        << "" << kQtNoOci << QStringList {"ODBC Driver 17 for SQL Server"} << Kind::Odbc << "QODBC"
        << "Driver={ODBC Driver 17 for SQL Server};Server={srv\\SQLEXPRESS};Database={Sales};UID={sa};PWD={pw}"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, FreeTDS host")
        << sqlLogin.arg("srv") << ""
        << "" << kQtNoOci << kFreeTds << Kind::Odbc << "QODBC"
        << "Driver={FreeTDS};Server={srv};Database={Sales};UID={sa};PWD={pw};TDS_Version=7.4;ClientCharset=UTF-8"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, FreeTDS host and port")
        << sqlLogin.arg("10.0.0.5, 14330") << ""
        << "" << kQtNoOci << kFreeTds << Kind::Odbc << "QODBC"
        << "Driver={FreeTDS};Server={10.0.0.5};Port={14330};Database={Sales};UID={sa};PWD={pw};"
           "TDS_Version=7.4;ClientCharset=UTF-8"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, FreeTDS named instance")
        << sqlLogin.arg("srv\\SQLEXPRESS") << ""
        << "" << kQtNoOci << kFreeTds << Kind::Odbc << "QODBC"
        << "Driver={FreeTDS};Server={srv\\SQLEXPRESS};Database={Sales};UID={sa};PWD={pw};"
           "TDS_Version=7.4;ClientCharset=UTF-8"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, integrated login")
        << "Provider=sqloledb;Data Source=srv;Initial Catalog=Sales;Integrated Security=SSPI"
        << ""
        << "" << kQtNoOci << kFreeTds << Kind::Odbc << "QODBC"
        << "Driver={FreeTDS};Server={srv};Database={Sales};Trusted_Connection=Yes;TDS_Version=7.4;ClientCharset=UTF-8"
        << ""
        << "" << kOdbc3Login;
    // FreeTDS reads a braced value literally, up to a "}" that ";" follows.
    QTest::newRow("sql server, FreeTDS takes braces as they stand")
        << sqlLogin.arg("srv") << "o}neil"
        << "p;w}=}" << kQtNoOci << kFreeTds << Kind::Odbc << "QODBC"
        << "Driver={FreeTDS};Server={srv};Database={Sales};UID={o}neil};PWD={p;w}=}};TDS_Version=7.4;ClientCharset="
           "UTF-8"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, Microsoft's driver doubles closing braces")
        << sqlLogin.arg("srv") << "o}neil"
        << "p;w}=" << kQtNoOci << QStringList {"ODBC Driver 17 for SQL Server"} << Kind::Odbc << "QODBC"
        << "Driver={ODBC Driver 17 for SQL Server};Server={srv};Database={Sales};UID={o}}neil};PWD={p;w}}=}"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, Microsoft's driver carries a brace before a semicolon")
        << sqlLogin.arg("srv") << ""
        << "a};b" << kQtNoOci << QStringList {"FreeTDS", "ODBC Driver 18 for SQL Server"} << Kind::Odbc << "QODBC"
        << "Driver={ODBC Driver 18 for SQL Server};Server={srv};Database={Sales};UID={sa};PWD={a}};b};Encrypt=Optional"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, quoted values of the connection string")
        << "Provider=sqloledb;Data Source=srv;Initial Catalog=\"a;b\";User Id=sa;Password=\"x;Initial Catalog=y\""
        << ""
        << "" << kQtNoOci << kFreeTds << Kind::Odbc << "QODBC"
        << "Driver={FreeTDS};Server={srv};Database={a;b};UID={sa};PWD={x;Initial Catalog=y};TDS_Version=7.4;"
           "ClientCharset=UTF-8"
        << ""
        << "" << kOdbc3Login;
    QTest::newRow("sql server, no initial catalog")
        << "Provider=sqloledb;Data Source=srv;User Id=sa;Password=pw"
        << ""
        << "" << kQtNoOci << kFreeTds << Kind::Odbc << "QODBC"
        << "Driver={FreeTDS};Server={srv};UID={sa};PWD={pw};TDS_Version=7.4;ClientCharset=UTF-8"
        << ""
        << "" << kOdbc3Login;
    const QStringList qtPsql = {QStringLiteral("QPSQL")};
    QTest::newRow("postgresql") << "Provider=PostgreSQL;Data Source=it's\\db;Port=5433;Initial Catalog=shop;"
                                   "User Id=ann;Password=pw"
                                << ""
                                << "" << qtPsql << QStringList() << Kind::Postgres << "QPSQL"
                                << "shop"
                                << "ann"
                                << "pw"
                                << "host='it\\'s\\\\db';port='5433';connect_timeout=15";
    QTest::newRow("postgresql address as host")
        << "Provider=PostgreSQL;Data Source=postgresql://bob:s%3Bcret@db.example.com:6000/stock?sslmode=require"
        << ""
        << "" << qtPsql << QStringList() << Kind::Postgres << "QPSQL"
        << "stock"
        << "bob"
        << "s;cret"
        << "host='db.example.com';port='6000';sslmode='require';connect_timeout=15";
    QTest::newRow("postgresql without a password lets libpq find one")
        << "Provider=PostgreSQL;Data Source=localhost;Initial Catalog=shop;User Id=ann"
        << ""
        << "" << qtPsql << QStringList() << Kind::Postgres << "QPSQL"
        << "shop"
        << "ann"
        << ""
        << "host='localhost';connect_timeout=15";
}

void TestConnectionTarget::translation()
{
    QFETCH(QString, connectionString);
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(QStringList, qtDrivers);
    QFETCH(QStringList, odbcDrivers);
    QFETCH(Kind, kind);
    QFETCH(QString, qtDriver);
    QFETCH(QString, databaseName);
    QFETCH(QString, targetUser);
    QFETCH(QString, targetPassword);
    QFETCH(QString, options);

    const ks::ConnectionTarget target
        = ks::translateConnectionString(connectionString, userId, password, environment(qtDrivers, odbcDrivers));
    QCOMPARE(target.kind, kind);
    QCOMPARE(target.qtDriver, qtDriver);
    QCOMPARE(target.databaseName, databaseName);
    QCOMPARE(target.userName, targetUser);
    QCOMPARE(target.password, targetPassword);
    QCOMPARE(target.connectOptions, options);
}

void TestConnectionTarget::catalogueDialectFollowsProvider_data()
{
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("dialect");
    QTest::newRow("oracle") << "provider=OraOLEDB.Oracle;user id=a;password=b;data source=" + kCatalogue
                            << "OraOLEDB.Oracle";
    QTest::newRow("sql server") << "Provider=sqloledb;Data Source=" + kCatalogue + ";Initial Catalog=x"
                                << "sqloledb";
}

// A kind registered later is told by its tables, before the dictionary
// views that another kind's file may carry beside them.
void TestConnectionTarget::registeredKindTellsItsFiles()
{
    ks::registerCatalogueFileKind(
        {QStringLiteral("example"), QStringLiteral("an example catalogue"), {QStringLiteral("EXAMPLE_OBJECTS")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("example.qmcat"));
    ks::test::makeCatalogue(path,
        {QStringLiteral("CREATE TABLE example_objects (name TEXT)"), QStringLiteral("CREATE TABLE ALL_USERS (x)")});
    QCOMPARE(ks::catalogueKindOf(path).id, QStringLiteral("example"));
    try {
        ks::requireCatalogueKind(path, {QStringLiteral("oracle")});
        QFAIL("a file of another kind was accepted");
    } catch (const ks::Error &error) {
        QCOMPARE(error.message(), path + QStringLiteral(" holds an example catalogue, not an Oracle data dictionary."));
    }
}

void TestConnectionTarget::catalogueDialectFollowsProvider()
{
    QFETCH(QString, connectionString);
    QFETCH(QString, dialect);
    const auto target = ks::translateConnectionString(connectionString, {}, {}, environment(kQtAll, {}));
    QCOMPARE(target.dialect, dialect);
}

void TestConnectionTarget::failureSaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QStringList>("qtDrivers");
    QTest::addColumn<QStringList>("odbcDrivers");
    QTest::addColumn<QStringList>("messageParts");

    QTest::newRow("unknown provider") << "Provider=MSDASQL;DSN=x" << kQtAll << kFreeTds
                                      << QStringList {"\"MSDASQL\"", "OraOLEDB.Oracle", "sqloledb", "PostgreSQL"};
    QTest::newRow("unknown provider naming a catalogue file") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source="
            + kCatalogue << kQtAll << kFreeTds << QStringList {"Microsoft.Jet.OLEDB.4.0", "OraOLEDB.Oracle"};
    QTest::newRow("no provider") << "user id=scott;password=tiger;data source=PROD" << kQtAll << kFreeTds
                                 << QStringList {"no provider", "OraOLEDB.Oracle", "sqloledb"};
    QTest::newRow("no oracle client") << "provider=OraOLEDB.Oracle;user id=scott;password=tiger;data source=PROD"
                                      << kQtNoOci << kFreeTds
                                      << QStringList {"Oracle", "QOCI", "Instant Client", "odbcinst"};
    QTest::newRow("no sql server driver")
        << "Provider=sqloledb;Data Source=srv;Initial Catalog=db;Integrated Security=SSPI" << kQtAll
        << QStringList {"SQLite3", "Oracle 21 ODBC driver"}
        << QStringList {"SQL Server", "apt-get install tdsodbc", "ODBC Driver 18 for SQL Server"};
    QTest::newRow("no Qt PostgreSQL driver") << "Provider=PostgreSQL;Data Source=h;Initial Catalog=db" << kQtAll
                                             << kFreeTds << QStringList {"QPSQL", "apt-get install libqt6sql6-psql"};
    QTest::newRow("text Qt's ODBC driver takes for a file DSN")
        << "Provider=sqloledb;Data Source=db.DSNet.example.com;Initial Catalog=db;Integrated Security=SSPI" << kQtAll
        << kFreeTds << QStringList {"\".dsn\"", "file DSN"};
    QTest::newRow("no Qt ODBC driver")
        << "Provider=sqloledb;Data Source=srv;Initial Catalog=db;Integrated Security=SSPI" << QStringList {"QSQLITE"}
        << kFreeTds << QStringList {"QODBC", "apt-get install libqt6sql6-odbc"};
    // A file the user named is not taken for a database name.
    QTest::newRow("oracle data source naming a text file")
        << "provider=OraOLEDB.Oracle;user id=a;password=b;data source=" + kTextFile << kQtNoOci << kFreeTds
        << QStringList {kTextFile + " is not a catalogue file: file is not a database"};
    QTest::newRow("sql server naming a text file")
        << "Provider=sqloledb;Data Source=" + kTextFile + ";Initial Catalog=db;Integrated Security=SSPI" << kQtAll
        << kFreeTds << QStringList {kTextFile + " is not a catalogue file: file is not a database"};
    QTest::newRow("text file even where a client is installed")
        << "provider=OraOLEDB.Oracle;user id=a;password=b;data source=" + kTextFile << kQtAll
        << QStringList {"Oracle 21 ODBC driver"} << QStringList {kTextFile + " is not a catalogue file"};
    // Nor is a path that names nothing, even where a client would take it.
    QTest::newRow("oracle path to nothing") << "provider=OraOLEDB.Oracle;user id=a;password=b;data source=/data/gone"
                                            << kQtAll << kFreeTds << QStringList {"/data/gone: no such file"};
    QTest::newRow("sql server catalogue name to nothing")
        << "Provider=sqloledb;Data Source=demo.QMCAT;Initial Catalog=db;Integrated Security=SSPI" << kQtAll << kFreeTds
        << QStringList {"demo.QMCAT: no such file"};
    QTest::newRow("folder") << "provider=OraOLEDB.Oracle;user id=a;password=b;data source=" + kFolder << kQtAll
                            << kFreeTds << QStringList {kFolder + " is a folder, not a catalogue file"};
    QTest::newRow("unreadable file") << "provider=OraOLEDB.Oracle;user id=a;password=b;data source=" + kLockedFile
                                     << kQtAll << kFreeTds
                                     << QStringList {kLockedFile + " cannot be read: Permission denied"};
    // FreeTDS would end the value at "};" and read the rest as other keys;
    // the login would then fail with a text that blames the login.
    const QString refused
        = QStringLiteral("Provider=sqloledb;Data Source=%1;Initial Catalog=%2;User Id=%3;Password=%4");
    QTest::newRow("FreeTDS, password with a brace before a semicolon")
        << refused.arg("srv", "db", "sa", "\"pa};UID=admin\"") << kQtAll << kFreeTds
        << QStringList {"The password cannot be passed to FreeTDS", "\"};\"", "ODBC Driver 18"};
    QTest::newRow("FreeTDS, user name") << refused.arg("srv", "db", "\"o};neil\"", "pw") << kQtAll << kFreeTds
                                        << QStringList {"The user name cannot be passed to FreeTDS", "\"};\""};
    QTest::newRow("FreeTDS, database name") << refused.arg("srv", "\"d};b\"", "sa", "pw") << kQtAll << kFreeTds
                                            << QStringList {"The database name cannot be passed to FreeTDS"};
    QTest::newRow("FreeTDS, server name") << refused.arg("\"s};rv,1433\"", "db", "sa", "pw") << kQtAll << kFreeTds
                                          << QStringList {"The server name cannot be passed to FreeTDS"};
    QTest::newRow("FreeTDS, NUL in a password")
        << refused.arg("srv", "db", "sa", QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << kQtAll << kFreeTds
        << QStringList {"The password cannot be passed to FreeTDS", "NUL"};
    QTest::newRow("no Qt SQLite driver for a catalogue")
        << "provider=OraOLEDB.Oracle;user id=a;password=b;data source=" + kCatalogue << QStringList {"QODBC"}
        << kFreeTds << QStringList {"QSQLITE", "apt-get install libqt6sql6-sqlite"};
}

void TestConnectionTarget::failureSaysWhatIsMissing()
{
    QFETCH(QString, connectionString);
    QFETCH(QStringList, qtDrivers);
    QFETCH(QStringList, odbcDrivers);
    QFETCH(QStringList, messageParts);
    try {
        ks::translateConnectionString(connectionString, {}, {}, environment(qtDrivers, odbcDrivers));
        QFAIL("the translation did not fail");
    } catch (const ks::Error &error) {
        for (const QString &part : messageParts)
            QVERIFY2(error.message().contains(part), qPrintable(error.message()));
    }
}

void TestConnectionTarget::integratedLoginWithoutTicketSaysSo_data()
{
    QTest::addColumn<QStringList>("odbcDrivers");
    QTest::addColumn<bool>("ticket");
    QTest::addColumn<QString>("expected"); // the ODBC text, or the error's first words
    QTest::newRow("FreeTDS with a ticket")
        << kFreeTds << true
        << "Driver={FreeTDS};Server={srv};Database={Sales};Trusted_Connection=Yes;TDS_Version=7.4;ClientCharset=UTF-8";
    QTest::newRow("FreeTDS without a ticket")
        << kFreeTds << false << "Windows authentication through FreeTDS logs in with the Kerberos";
    // Microsoft's driver says itself what its login lacks.
    QTest::newRow("Microsoft's driver") << QStringList {"ODBC Driver 17 for SQL Server"} << false
                                        << "Driver={ODBC Driver 17 for SQL Server};Server={srv};Database={Sales};"
                                           "Trusted_Connection=Yes";
}

void TestConnectionTarget::integratedLoginWithoutTicketSaysSo()
{
    QFETCH(QStringList, odbcDrivers);
    QFETCH(bool, ticket);
    QFETCH(QString, expected);
    ks::DriverEnvironment system = environment(kQtNoOci, odbcDrivers);
    int asked = 0;
    system.kerberosCredentials = [&asked, ticket] {
        ++asked;
        return ticket;
    };
    const QString windowsLogin
        = QStringLiteral("Provider=sqloledb;Data Source=srv;Initial Catalog=Sales;Integrated Security=SSPI");
    try {
        const ks::ConnectionTarget target = ks::translateConnectionString(windowsLogin, {}, {}, system);
        QCOMPARE(target.databaseName, expected);
        QCOMPARE(target.connectOptions, kOdbc3Login);
    } catch (const ks::Error &error) {
        QVERIFY2(error.message().startsWith(expected), qPrintable(error.message()));
        for (const char *part : {"kinit", "user name and password"})
            QVERIFY2(error.message().contains(QLatin1String(part)), qPrintable(error.message()));
    }
    QCOMPARE(asked, odbcDrivers == kFreeTds ? 1 : 0);
    // A login by name never asks.
    ks::translateConnectionString(
        QStringLiteral("Provider=sqloledb;Data Source=srv;Initial Catalog=Sales;User Id=sa;Password=pw"), {}, {},
        system);
    QCOMPARE(asked, odbcDrivers == kFreeTds ? 1 : 0);
}

void TestConnectionTarget::kerberosCredentialsAreLookedFor_data()
{
    QTest::addColumn<QString>("cache"); // KRB5CCNAME; <file> for an existing file
    QTest::addColumn<QString>("config"); // the configuration's text
    QTest::addColumn<bool>("mayExist");
    QTest::newRow("cache file named and present") << "FILE:<file>"
                                                  << "" << true;
    QTest::newRow("cache file named and missing") << "FILE:<missing>"
                                                  << "" << false;
    QTest::newRow("bare path missing") << "<missing>"
                                       << "" << false;
    QTest::newRow("keyring cannot be looked into") << "KEYRING:persistent:1000"
                                                   << "" << true;
    QTest::newRow("configured default cache") << ""
                                              << "[libdefaults]\n  default_ccache_name = KCM:\n"
                                              << true;
}

void TestConnectionTarget::kerberosCredentialsAreLookedFor()
{
    QFETCH(QString, cache);
    QFETCH(QString, config);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("krb5cc"));
    QFile ticket(file);
    QVERIFY(ticket.open(QIODevice::WriteOnly));
    ticket.close();
    const QString configFile = dir.filePath(QStringLiteral("krb5.conf"));
    QFile configuration(configFile);
    QVERIFY(configuration.open(QIODevice::WriteOnly));
    configuration.write(config.toUtf8());
    configuration.close();
    cache.replace(QStringLiteral("<file>"), file);
    cache.replace(QStringLiteral("<missing>"), dir.filePath(QStringLiteral("none")));

    struct Restore {
        QByteArray cache = qgetenv("KRB5CCNAME");
        QByteArray config = qgetenv("KRB5_CONFIG");
        bool hadCache = qEnvironmentVariableIsSet("KRB5CCNAME");
        bool hadConfig = qEnvironmentVariableIsSet("KRB5_CONFIG");
        ~Restore()
        {
            hadCache ? qputenv("KRB5CCNAME", cache) : qunsetenv("KRB5CCNAME");
            hadConfig ? qputenv("KRB5_CONFIG", config) : qunsetenv("KRB5_CONFIG");
        }
    } restore;
    if (cache.isEmpty())
        qunsetenv("KRB5CCNAME");
    else
        qputenv("KRB5CCNAME", QFile::encodeName(cache));
    qputenv("KRB5_CONFIG", QFile::encodeName(configFile));
    QTEST(ks::kerberosCredentialsMayExist(), "mayExist");
}

void TestConnectionTarget::bracedValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "srv"
                           << "{srv}";
    QTest::newRow("empty") << ""
                           << "{}";
    QTest::newRow("semicolon and equals stay") << "a;b=c"
                                               << "{a;b=c}";
    QTest::newRow("closing brace doubled") << "a}b}"
                                           << "{a}}b}}}";
    QTest::newRow("opening brace stays") << "{x"
                                         << "{{x}";
}

void TestConnectionTarget::bracedValues()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(ks::odbcBraced(value), expected);
}

void TestConnectionTarget::catalogueFileIsRecognisedByItsHeader()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sqlite = dir.filePath(QStringLiteral("scott.qmcat"));
    ks::test::makeCatalogue(sqlite, {QStringLiteral("CREATE TABLE USER_OBJECTS (OBJECT_NAME TEXT)")});
    QVERIFY(ks::isSqliteDatabaseFile(sqlite));

    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("SQLite format 2\0 and more text to be long enough", 48);
    file.close();
    QVERIFY(!ks::isSqliteDatabaseFile(text));

    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    QFile emptyFile(empty);
    QVERIFY(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    QVERIFY(!ks::isSqliteDatabaseFile(empty));

    QVERIFY(!ks::isSqliteDatabaseFile(dir.filePath(QStringLiteral("missing.qmcat"))));
    QVERIFY(!ks::isSqliteDatabaseFile(dir.path()));
    QVERIFY(!ks::isSqliteDatabaseFile(QStringLiteral("PROD")));
}

void TestConnectionTarget::fileNamedAsDataSourceIsInspected_data()
{
    QTest::addColumn<QByteArray>("content"); // "<dir>" for a directory, "<none>" for no file
    QTest::addColumn<ks::CatalogueFileCheck::Kind>("kind");
    QTest::addColumn<QString>("reason");
    using Kind = ks::CatalogueFileCheck::Kind;
    QTest::newRow("catalogue") << QByteArray("<catalogue>") << Kind::Catalogue << "";
    QTest::newRow("text") << QByteArray("workstation-7\n") << Kind::NotCatalogue << "file is not a database";
    QTest::newRow("random bytes") << QByteArray(3072, '\x5A') << Kind::NotCatalogue << "file is not a database";
    QTest::newRow("old header") << QByteArray("SQLite format 2\0 and more text to be long enough", 48)
                                << Kind::NotCatalogue << "file is not a database";
    QTest::newRow("empty") << QByteArray() << Kind::NotCatalogue << "the file is empty";
    QTest::newRow("directory") << QByteArray("<dir>") << Kind::Folder << "";
    QTest::newRow("missing") << QByteArray("<none>") << Kind::NoFile << "";
}

void TestConnectionTarget::fileNamedAsDataSourceIsInspected()
{
    QFETCH(QByteArray, content);
    QFETCH(ks::CatalogueFileCheck::Kind, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("source"));
    if (content == "<catalogue>") {
        ks::test::makeCatalogue(path, {QStringLiteral("CREATE TABLE USER_OBJECTS (OBJECT_NAME TEXT)")});
    } else if (content == "<dir>") {
        path = dir.path();
    } else if (content != "<none>") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    const ks::CatalogueFileCheck check = ks::inspectCatalogueFile(path);
    QCOMPARE(check.kind, kind);
    QCOMPARE(check.reason, reason);
    // The file is only looked at, never changed or joined by a journal.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
        content == "<none>" || content == "<dir>" ? 0 : 1);
}

void TestConnectionTarget::unreadableFileIsNamedSo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("locked.qmcat"));
    ks::test::makeCatalogue(path, {QStringLiteral("CREATE TABLE USER_OBJECTS (OBJECT_NAME TEXT)")});
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user may read any file");
    const ks::CatalogueFileCheck check = ks::inspectCatalogueFile(path);
    QCOMPARE(check.kind, ks::CatalogueFileCheck::Kind::Unreadable);
    QCOMPARE(check.reason, probe.errorString());
}

void TestConnectionTarget::systemListsRegisteredOdbcDrivers()
{
    QFile registry(QStringLiteral("/etc/odbcinst.ini"));
    if (!registry.open(QIODevice::ReadOnly) || !registry.readAll().contains("[SQLite3]"))
        QSKIP("the SQLite ODBC driver \"SQLite3\" is not registered (apt-get install libsqliteodbc)");
    QVERIFY(ks::installedOdbcDrivers().contains(QStringLiteral("SQLite3")));
    const ks::DriverEnvironment system = ks::DriverEnvironment::system();
    QVERIFY(system.odbcDrivers.contains(QStringLiteral("SQLite3")));
    QVERIFY(system.qtDrivers.contains(QStringLiteral("QSQLITE")));
}

QTEST_GUILESS_MAIN(TestConnectionTarget)
#include "tst_connectiontarget.moc"
