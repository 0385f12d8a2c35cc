#pragma once

#include "folderpool.h"
#include "kind.h"
#include "stringpool.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

// Milliseconds since 1970-01-01T00:00:00Z.
using Millis = qint64;
// 0001-01-01T00:00:00Z: the date given to files whose file system reports none.
inline constexpr Millis kDistantPast = -62135596800000LL;

// One catalogued file, application bundle or document package.
//
// The location is kept as the exact bytes the file system gave, so that a name
// that is not valid UTF-8 still reaches the right file in every later file
// operation; the QString and QUrl forms are for display and lookups.
// A record is one block: its facts, then its name; the folder and the shared
// strings (extension, source) are pool ids, keeping a record small.
class FileItem final
{
public:
    struct Fields
    {
        QByteArray path; // native bytes, absolute
        QString ext;     // lower-cased; empty when none
        Kind kind = Kind::other;
        qint64 size = 0;
        Millis modified = kDistantPast;
        Millis created = kDistantPast;
        Millis added = kDistantPast;
        std::optional<QString> source;
        bool isScreenshot = false;
        bool isCloudOnly = false;
        std::optional<Millis> lastUsed;
        // Which file on disk this record was made from; 0 when not read from the disk.
        quint64 inode = 0;
        quint32 device = 0; // FileItem::deviceOf(st_dev)
        // Pool ids the caller already holds for `ext` and `source`; saves a
        // locked lookup per record when a scan makes many of them.
        std::optional<quint16> extId;
        std::optional<quint16> sourceId;
    };

    FileItem();
    explicit FileItem(const Fields &f);
    FileItem(const FileItem &other) noexcept : d(other.d) { d->ref.ref(); }
    FileItem(FileItem &&other) noexcept : d(std::exchange(other.d, nullptr)) {}
    FileItem &operator=(const FileItem &other) noexcept
    {
        FileItem copy(other);
        std::swap(d, copy.d);
        return *this;
    }
    FileItem &operator=(FileItem &&other) noexcept
    {
        std::swap(d, other.d);
        return *this;
    }
    ~FileItem()
    {
        if (d && !d->ref.deref())
            release(d);
    }

    // Made from the folder and the name on each call: hold the answer rather than ask again.
    QByteArray path() const;
    QString pathString() const;
    QUrl url() const;
    // The folder as bytes up to and including its last '/'; empty for a bare name.
    const QByteArray &folder() const { return FolderPool::path(d->folder); }
    quint32 folderId() const { return d->folder; }
    // The last path component as bytes and for display. The view lives as
    // long as the record, and a NUL follows it, so its data() may be handed
    // to the system's calls.
    QByteArrayView nameView() const { return QByteArrayView(nameData(d), d->nameLength); }
    QByteArray nameBytes() const { return nameView().toByteArray(); }
    QString name() const;
    // Whether the path lies somewhere below `folder` (see isInside), without making the path.
    bool isInside(const QByteArray &folder) const;
    bool pathStartsWith(QByteArrayView prefix) const;
    QString ext() const;
    quint16 extId() const { return d->extId; }
    Kind kind() const { return d->kind; }
    qint64 size() const { return d->size; }
    Millis modified() const { return d->modified; }
    Millis created() const { return d->created; }
    Millis added() const { return d->added; }
    std::optional<QString> source() const;
    quint16 sourceId() const { return d->sourceId; }
    bool isScreenshot() const { return d->flags & kScreenshot; }
    bool isCloudOnly() const { return d->flags & kCloudOnly; }
    std::optional<Millis> lastUsed() const;
    quint64 inode() const { return d->inode; }
    quint32 device() const { return d->device; }
    // Whether the record names the very file it was read from (not only its path).
    bool hasIdentity() const { return d->inode != 0; }
    // A device number packed into 32 bits (12 for the major, 20 for the minor, as the kernel allots them).
    static quint32 deviceOf(quint32 major, quint32 minor) { return (major << 20) | (minor & 0xfffffU); }

    // Asks for the record's block ahead of its use, without waiting for it:
    // loops over records in no order of address call it some places ahead.
    template <bool forWrite = false>
    void prefetch() const
    {
        __builtin_prefetch(d, forWrite ? 1 : 0);
    }

    void setSize(qint64 size);
    void setLastUsed(std::optional<Millis> date);

    // The place of the name in one ranking of a whole catalog by name
    // (NameOrder): records of the same ranking compare by rank alone, and
    // equal names share one. Ranking 0 is none.
    quint16 nameRanking() const { return d->nameRanking; }
    quint32 nameRank() const { return d->nameRank; }
    void setNameRank(quint16 ranking, quint32 rank);

    // An application shows without its ".app"; every other kind by its name.
    QString displayName() const;
    // The later of modified and added: the date of every newest-first order.
    Millis activity() const { return d->modified > d->added ? d->modified : d->added; }

    // Identity is the location; equality also takes the size.
    friend bool operator==(const FileItem &a, const FileItem &b)
    {
        return a.d == b.d || (a.d->size == b.d->size && a.d->folder == b.d->folder && a.nameView() == b.nameView());
    }

private:
    enum Flag : quint8 { kScreenshot = 1, kCloudOnly = 2, kExtUnpooled = 4, kHasLastUsed = 8 };

    // The header of a record's block; the name's bytes and a NUL follow it,
    // then the last use when there is one (most files have none, so most blocks
    // spend nothing on it).
    struct Data
    {
        QAtomicInt ref{1};
        quint32 folder = FolderPool::kNone;
        Millis modified = kDistantPast;
        Millis created = kDistantPast;
        Millis added = kDistantPast;
        qint64 size = 0;
        quint64 inode = 0;
        quint32 device = 0;
        // A name sort compares two integers.
        quint32 nameRank = 0;
        quint32 nameLength = 0;
        quint16 nameRanking = 0;
        quint16 extId = StringPool::kNone;
        quint16 sourceId = StringPool::kNone;
        Kind kind = Kind::other;
        quint8 flags = 0;
    };
    // Where the name starts: right after the last field, not after the header's padding.
    static constexpr size_t kNameAt = offsetof(Data, flags) + sizeof(Data::flags);
    static const char *nameData(const Data *data) { return reinterpret_cast<const char *>(data) + kNameAt; }
    static char *nameData(Data *data) { return reinterpret_cast<char *>(data) + kNameAt; }
    static char *lastUsedData(Data *data) { return nameData(data) + data->nameLength + 1; }
    static const char *lastUsedData(const Data *data) { return nameData(data) + data->nameLength + 1; }
    static size_t blockSize(const Data *data);
    static Data *allocate(size_t nameLength, bool withLastUsed);
    static void release(Data *data);
    static Data *empty();
    // The block this record alone holds, copied first when it is shared;
    // `withLastUsed` makes room for a last use.
    Data *detach(bool withLastUsed = false);

    // Shared, copy-on-write: the catalog's lists (by kind, recents, groups…)
    // hold the same record many times over at the cost of a pointer each.
    Data *d;
};

// One pointer that may be moved in memory: lists of records grow by plain copies.
Q_DECLARE_TYPEINFO(FileItem, Q_RELOCATABLE_TYPE);

inline size_t qHash(const FileItem &item, size_t seed = 0)
{
    return qHashMulti(seed, item.folderId(), item.nameView());
}

// Whether `path` lies somewhere below `folder` (the folder itself is not
// below it); never for an empty folder.
bool isInside(const QByteArray &path, const QByteArray &folder);

// The path extension of a file name, lower-cased: the text after the last dot,
// empty when the name has no dot, starts with its only dot, or ends in one.
QString lowerExtension(QStringView name);
