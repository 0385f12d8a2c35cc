#include "commands.h"

#include "indexstore.h"
#include "pathargument.h"
#include "patternmatcher.h"
#include "predicateparser.h"
#include "sqlitemetadataindex.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Apart from 1 (no index, or one that cannot be read) and 2 (bad usage).
constexpr int kRejected = 3;

} // namespace

int runQuery(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Run a metadata-index predicate (the language the wide search writes, such as "
                       "'kMDItemFSName == \"*.pdf\"c && kMDItemTextContent == \"invoice*\"cdw') over the index; "
                       "the paths found, newest content change first, one per line."));
    parser.addHelpOption();
    const QCommandLineOption limit(QStringLiteral("limit"), QStringLiteral("At most N paths (default 40000)."),
                                   QStringLiteral("N"), QStringLiteral("40000"));
    const QCommandLineOption scope(QStringLiteral("scope"), QStringLiteral("Only files under DIR."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption index(QStringLiteral("index"),
                                   QStringLiteral("The index file (default: the application's own)."),
                                   QStringLiteral("FILE"));
    parser.addOptions({limit, scope, index});
    parser.addPositionalArgument(QStringLiteral("PREDICATE"),
                                 QStringLiteral("The predicate; several words are joined by spaces."),
                                 QStringLiteral("PREDICATE..."));
    if (!parser.parse(arguments))
        return complain(QStringLiteral("tovalo-cli: %1").arg(parser.errorText()));
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    const QString predicate = parser.positionalArguments().join(u' ');
    if (predicate.trimmed().isEmpty())
        return complain(QStringLiteral("tovalo-cli: query: missing predicate"));
    bool ok = false;
    const int max = parser.value(limit).toInt(&ok);
    if (!ok || max < 1)
        return complain(QStringLiteral("tovalo-cli: query: --limit takes a whole number above 0"));
    QString error;
    const std::optional<Predicate::Node> node = PredicateParser::parse(predicate, &error);
    if (!node)
        return complain(QStringLiteral("tovalo-cli: query: predicate not understood, %1").arg(error));

    QString file;
    if (parser.isSet(index)) {
        const std::optional<QByteArray> given = pathArgument(parser.value(index), &error);
        if (!given)
            return complain(QStringLiteral("tovalo-cli: query: %1").arg(error));
        file = QFile::decodeName(*given);
    } else {
        file = IndexStore::defaultFile();
    }
    if (!QFileInfo::exists(file)) {
        complain(QStringLiteral("tovalo-cli: query: no index at %1 (tovalo-cli index builds it)").arg(file));
        return 1;
    }
    QByteArray folder;
    if (parser.isSet(scope)) {
        const std::optional<QByteArray> given = pathArgument(parser.value(scope), &error);
        if (!given)
            return complain(QStringLiteral("tovalo-cli: query: %1").arg(error));
        folder = absolutePath(*given);
    }
    QString why;
    SqliteDb::preferFewPages();
    std::optional<SqliteDb> db = IndexStore::openReader(file, &why, IndexStore::Reading::once);
    if (db && !PatternMatcher::registerWith(db->handle()))
        why = db->errorText();
    if (!db || !why.isEmpty()) {
        complain(QStringLiteral("tovalo-cli: query: the index at %1 cannot be read: %2").arg(file, why));
        return 1;
    }
    // The whole answer in one buffer, written at once: nothing is printed
    // for a search that fails part way, and a large buffer is mapped page
    // by page as it fills, fresh memory being what a short process pays for.
    QByteArray out;
    out.reserve(1 << 22);
    const bool ran = SqliteMetadataIndex::searchOn(*db, *node, folder, max, [&](QByteArrayView path) {
        out += path;
        out += '\n';
    });
    if (!ran) {
        // The index opened, so SQLite refused this predicate (such as a pattern too complex for it).
        complain(QStringLiteral("tovalo-cli: query: the index could not run this predicate"));
        return kRejected;
    }
    // One write for the whole answer; nothing went to standard output before it.
    for (qsizetype at = 0; at < out.size();) {
        const ssize_t wrote = ::write(STDOUT_FILENO, out.constData() + at, size_t(out.size() - at));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A full disk or a closed reader: the answer did not arrive, and the status says so.
            complain(QStringLiteral("tovalo-cli: query: cannot write the answer: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(wrote < 0 ? errno : ENOSPC))));
            std::_Exit(1);
        }
        at += wrote;
    }
    // Nothing is left to tidy: the connection only read and the answer is
    // out. Running every library's teardown would cost a run this short
    // more than its search.
    std::_Exit(0);
}
