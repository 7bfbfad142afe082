#include "db/KsConnectionTrace.h"

#include "base/KsStrings.h"
#include "db/KsAdo.h"
#include "db/KsConnectionTarget.h"
#include "db/KsEngine.h"
#include "db/KsRecordset.h"
#include "db/KsTrace.h"

#include <QUrl>

#include <atomic>
#include <exception>

namespace ks {

namespace {

// Statements are numbered so that the lines of one statement can be found
// among those of others.
std::atomic<quint64> statementNumber {0};

QString milliseconds(const QElapsedTimer &timer)
{
    return QString::number(double(timer.nsecsElapsed()) / 1e6, 'f', 1) + QStringLiteral(" ms");
}

QString statementPrefix(quint64 number)
{
    return QLatin1Char('#') + QString::number(number) + QLatin1Char(' ');
}

// Builds and writes a line; a failure to build it (no memory) loses the line only.
template <typename Build> void writeLine(Build build) noexcept
{
    try {
        trace::write(build());
    } catch (...) {
    }
}

// The rows of a traced statement: counts the rows the caller is shown and
// traces the count and the time once they are closed or let go.
class TracingRecordset final : public Recordset {
public:
    TracingRecordset(std::unique_ptr<Recordset> rows, quint64 number, const QElapsedTimer &timer)
        : m_rows(std::move(rows))
        , m_number(number)
        , m_timer(timer)
        , m_rowsRead(m_rows->eof() ? 0 : 1)
    {
    }

    ~TracingRecordset() override { finish(); }

    TracingRecordset(const TracingRecordset &) = delete;
    TracingRecordset &operator=(const TracingRecordset &) = delete;

    bool eof() const override { return m_rows->eof(); }
    void moveNext() override
    {
        m_rows->moveNext();
        if (!m_rows->eof())
            ++m_rowsRead;
    }
    int fieldCount() const override { return m_rows->fieldCount(); }
    int fieldIndex(const QString &name) const override { return m_rows->fieldIndex(name); }
    QVariant value(int index) const override { return m_rows->value(index); }
    // The wrapped rows may read text without a detour through a value.
    QString text(int index) const override { return m_rows->text(index); }
    QString strictText(int index) const override { return m_rows->strictText(index); }
    void close() override
    {
        m_rows->close();
        finish();
    }

private:
    void finish() noexcept
    {
        if (m_finished)
            return;
        m_finished = true;
        writeLine([this] {
            return statementPrefix(m_number) + QString::number(m_rowsRead)
                + (m_rowsRead == 1 ? QStringLiteral(" row read in ") : QStringLiteral(" rows read in "))
                + milliseconds(m_timer);
        });
    }

    std::unique_ptr<Recordset> m_rows;
    quint64 m_number;
    QElapsedTimer m_timer;
    qint64 m_rowsRead;
    bool m_finished = false;
};

bool isPasswordKey(const QString &key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString withoutAddressPassword(const QString &dataSource)
{
    // An address such as postgresql://user:secret@host/db may carry one.
    if (!dataSource.contains(QStringLiteral("://")))
        return dataSource;
    const QUrl address(dataSource);
    return address.isValid() ? address.toString(QUrl::RemovePassword) : QStringLiteral("(an address)");
}

QString withoutOdbcPassword(const QString &connectionString)
{
    QStringList kept;
    const QString &text = connectionString;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype equals = text.indexOf(u'=', i);
        qsizetype end = text.indexOf(u';', i);
        if (equals < 0 || (end >= 0 && end < equals)) {
            // A piece without a value.
            if (end < 0)
                end = size;
            kept << text.mid(i, end - i);
            i = end + 1;
            continue;
        }
        const QString key = text.mid(i, equals - i).trimmed();
        qsizetype j = equals + 1;
        while (j < size && text.at(j) == u' ')
            ++j;
        if (j < size && text.at(j) == u'{') {
            // A braced value runs to the lone "}"; "}}" stands for one "}".
            ++j;
            while (j < size) {
                if (text.at(j) == u'}') {
                    if (j + 1 < size && text.at(j + 1) == u'}') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
        }
        end = text.indexOf(u';', j);
        if (end < 0)
            end = size;
        if (!isPasswordKey(key))
            kept << text.mid(i, end - i);
        i = end + 1;
    }
    kept.removeAll(QString());
    return kept.join(QLatin1Char(';'));
}

QString traceTargetName(const ConnectionTarget &target)
{
    switch (target.kind) {
    case ConnectionTarget::Kind::CatalogueFile:
        return QStringLiteral("catalogue file ") + target.databaseName;
    case ConnectionTarget::Kind::Oci:
        return QStringLiteral("Oracle ")
            + (target.databaseName.isEmpty() ? QStringLiteral("(default database)") : target.databaseName)
            + QStringLiteral(" as ") + target.userName;
    case ConnectionTarget::Kind::Postgres:
        return QStringLiteral("PostgreSQL ") + target.databaseName + QStringLiteral(" as ") + target.userName;
    case ConnectionTarget::Kind::Odbc:
        break;
    }
    return QStringLiteral("ODBC ") + withoutOdbcPassword(target.databaseName);
}

void traceOpened(const ConnectionTarget &target, const QElapsedTimer &timer) noexcept
{
    writeLine([&] {
        return QStringLiteral("Opened ") + traceTargetName(target) + QStringLiteral(" in ") + milliseconds(timer);
    });
}

void traceOpenFailed(const ConnectionTarget &target, const QElapsedTimer &timer, const QString &message) noexcept
{
    writeLine([&] {
        return QStringLiteral("Opening ") + traceTargetName(target) + QStringLiteral(" failed after ")
            + milliseconds(timer) + QStringLiteral(": ") + message;
    });
}

void traceOpenFailed(const QString &connectionString, const QString &userId, const QString &message) noexcept
{
    writeLine([&] {
        const QString user
            = userId.isEmpty() ? GetConnectionValue(connectionString, QStringLiteral("user id")) : userId;
        return QStringLiteral("Opening ") + GetConnectionValue(connectionString, QStringLiteral("provider"))
            + QStringLiteral(" data source ")
            + withoutAddressPassword(GetConnectionValue(connectionString, QStringLiteral("data source")))
            + (user.isEmpty() ? QString() : QStringLiteral(" as ") + user) + QStringLiteral(" failed: ") + message;
    });
}

void traceClosed(const ConnectionTarget &target) noexcept
{
    writeLine([&] { return QStringLiteral("Closed ") + traceTargetName(target); });
}

std::unique_ptr<Recordset> executeTraced(Engine &engine, const QString &sql)
{
    const quint64 number = ++statementNumber;
    QElapsedTimer timer;
    timer.start();
    writeLine([&] { return statementPrefix(number) + QStringLiteral("Execute: ") + sql; });
    std::unique_ptr<Recordset> rows;
    try {
        rows = engine.execute(sql);
    } catch (const Error &error) {
        writeLine([&] {
            return statementPrefix(number) + QStringLiteral("Failed after ") + milliseconds(timer)
                + QStringLiteral(": ") + error.message();
        });
        throw;
    } catch (const std::exception &error) {
        writeLine([&] {
            return statementPrefix(number) + QStringLiteral("Failed after ") + milliseconds(timer)
                + QStringLiteral(": ") + QString::fromLocal8Bit(error.what());
        });
        throw;
    }
    return std::make_unique<TracingRecordset>(std::move(rows), number, timer);
}

} // namespace ks
