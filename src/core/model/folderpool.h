#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Process-wide table of the folders records live in. A record keeps a 32-bit
// id and its own name instead of a whole path: a catalog's paths share a few
// thousand folders, so a million records save tens of megabytes.
// A folder is kept as its bytes up to and including the last '/'; id 0 is
// the empty folder of a bare name. Ids are stable for the life of the
// process; interning is thread-safe, and reading an id the caller holds
// takes no lock.
class FolderPool final
{
public:
    static constexpr quint32 kNone = 0;

    static quint32 intern(QByteArrayView folder);
    // The id of `folder` when some record was made in it, without adding it.
    static std::optional<quint32> find(QByteArrayView folder);
    // The folder part of a path as this table keeps it: up to and including the last '/'.
    static QByteArrayView folderOf(QByteArrayView path) { return path.first(path.lastIndexOf('/') + 1); }
    static const QByteArray &path(quint32 id);
    // How many folders the table holds, the empty one included.
    static quint32 count();
};
