#include "fileitem.h"

#include <QFile>

#include <cstring>
#include <new>
#include <utility>

FileItem::Data *FileItem::empty()
{
    // One block for every record made empty; its first reference is never dropped.
    static Data *const block = allocate(0, false);
    return block;
}

FileItem::FileItem() : d(empty())
{
    d->ref.ref();
}

FileItem::FileItem(const Fields &f)
{
    // Catalogs run to hundreds of thousands of records: each byte here counts that often.
    static_assert(kNameAt <= 68);
    const QByteArrayView folder = FolderPool::folderOf(f.path);
    const QByteArrayView name = QByteArrayView(f.path).sliced(folder.size());
    d = allocate(size_t(name.size()), f.lastUsed.has_value());
    std::memcpy(nameData(d), name.data(), size_t(name.size()));
    d->folder = FolderPool::intern(folder);
    d->modified = f.modified;
    d->created = f.created;
    d->added = f.added;
    if (f.lastUsed)
        std::memcpy(lastUsedData(d), &*f.lastUsed, sizeof(Millis));
    d->size = f.size;
    d->inode = f.inode;
    d->device = f.device;
    d->kind = f.kind;
    d->extId = f.extId ? *f.extId : StringPool::intern(f.ext);
    d->flags = quint8((f.isScreenshot ? kScreenshot : 0) | (f.isCloudOnly ? kCloudOnly : 0) |
                      (f.lastUsed ? kHasLastUsed : 0) |
                      (d->extId == StringPool::kNone && !f.ext.isEmpty() ? kExtUnpooled : 0));
    if (f.sourceId)
        d->sourceId = *f.sourceId;
    else if (f.source && !f.source->isEmpty())
        d->sourceId = StringPool::intern(*f.source);
}

size_t FileItem::blockSize(const Data *data)
{
    return kNameAt + data->nameLength + 1 + (data->flags & kHasLastUsed ? sizeof(Millis) : 0);
}

FileItem::Data *FileItem::allocate(size_t nameLength, bool withLastUsed)
{
    if (nameLength > std::numeric_limits<quint32>::max())
        qFatal("Tovalo: a file name too long to keep");
    void *block = ::operator new(kNameAt + nameLength + 1 + (withLastUsed ? sizeof(Millis) : 0));
    Data *data = new (block) Data;
    data->nameLength = quint32(nameLength);
    nameData(data)[nameLength] = '\0';
    return data;
}

void FileItem::release(Data *data)
{
    data->~Data();
    ::operator delete(static_cast<void *>(data));
}

FileItem::Data *FileItem::detach(bool withLastUsed)
{
    if (d->ref.loadRelaxed() == 1 && (!withLastUsed || d->flags & kHasLastUsed))
        return d;
    const bool lastUsed = withLastUsed || d->flags & kHasLastUsed;
    Data *copy = allocate(d->nameLength, lastUsed);
    // Everything but the count: the header's fields, the name and any last use.
    std::memcpy(reinterpret_cast<char *>(copy) + sizeof(QAtomicInt), reinterpret_cast<const char *>(d) + sizeof(QAtomicInt),
                blockSize(d) - sizeof(QAtomicInt));
    if (!d->ref.deref())
        release(d);
    d = copy;
    return d;
}

QByteArray FileItem::path() const
{
    const QByteArray &folder = FolderPool::path(d->folder);
    QByteArray p;
    p.reserve(folder.size() + qsizetype(d->nameLength));
    p.append(folder).append(nameData(d), qsizetype(d->nameLength));
    return p;
}

bool FileItem::pathStartsWith(QByteArrayView prefix) const
{
    const QByteArray &folder = FolderPool::path(d->folder);
    if (prefix.size() <= folder.size())
        return QByteArrayView(folder).startsWith(prefix);
    return folder == prefix.first(folder.size()) &&
           nameView().startsWith(prefix.sliced(folder.size()));
}

bool FileItem::isInside(const QByteArray &folder) const
{
    if (folder.isEmpty())
        return false;
    // The folder with its slash must begin the path, and something must follow it.
    const qsizetype n = folder.endsWith('/') ? folder.size() - 1 : folder.size();
    const QByteArray &own = FolderPool::path(d->folder);
    if (own.size() < n + 1)
        return false;
    if (own.size() == n + 1 && d->nameLength == 0)
        return false;
    return QByteArrayView(own).startsWith(QByteArrayView(folder).first(n)) && own.at(n) == '/';
}

QString FileItem::pathString() const
{
    return QFile::decodeName(path());
}

QUrl FileItem::url() const
{
    return QUrl::fromLocalFile(pathString());
}

QString FileItem::name() const
{
    return QFile::decodeName(nameBytes());
}

QString FileItem::ext() const
{
    if (d->flags & kExtUnpooled)
        return lowerExtension(name());
    return StringPool::text(d->extId);
}

std::optional<QString> FileItem::source() const
{
    if (d->sourceId == StringPool::kNone)
        return std::nullopt;
    return StringPool::text(d->sourceId);
}

std::optional<Millis> FileItem::lastUsed() const
{
    if (!(d->flags & kHasLastUsed))
        return std::nullopt;
    Millis used;
    std::memcpy(&used, lastUsedData(d), sizeof used);
    return used;
}

void FileItem::setLastUsed(std::optional<Millis> date)
{
    if (date == lastUsed())
        return;
    if (!date) {
        detach()->flags &= quint8(~kHasLastUsed);
        return;
    }
    Data *own = detach(true);
    own->flags |= kHasLastUsed;
    std::memcpy(lastUsedData(own), &*date, sizeof(Millis));
}

void FileItem::setNameRank(quint16 ranking, quint32 rank)
{
    // Read first: a record that already holds these stays shared.
    if (d->nameRanking == ranking && d->nameRank == rank)
        return;
    Data *own = detach();
    own->nameRanking = ranking;
    own->nameRank = rank;
}

void FileItem::setSize(qint64 size)
{
    if (d->size != size)
        detach()->size = size;
}

QString FileItem::displayName() const
{
    QString n = name();
    if (d->kind == Kind::app) {
        const qsizetype dot = n.lastIndexOf(u'.');
        if (dot > 0)
            n.truncate(dot);
    }
    return n;
}

QString lowerExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1).toString().toLower();
}

bool isInside(const QByteArray &path, const QByteArray &folder)
{
    if (folder.isEmpty())
        return false;
    const qsizetype n = folder.endsWith('/') ? folder.size() - 1 : folder.size();
    return path.size() > n + 1 && path.startsWith(QByteArrayView(folder).first(n)) && path.at(n) == '/';
}
