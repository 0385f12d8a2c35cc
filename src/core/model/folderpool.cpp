#include "folderpool.h"

#include <QHash>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Entries live in fixed blocks that never move, so a reader holding an id
// needs no lock; 2^14 blocks of 2^12 hold far more folders than a disk has.
constexpr quint32 kBlockBits = 12;
constexpr quint32 kBlockSize = 1u << kBlockBits;
constexpr quint32 kBlocks = 1u << 14;

struct Pool
{
    std::mutex lock;
    QHash<QByteArray, quint32> ids;
    std::array<std::atomic<QByteArray *>, kBlocks> blocks{};
    std::atomic<quint32> used{1};

    Pool() { blocks[0].store(new QByteArray[kBlockSize], std::memory_order_relaxed); }
};

Pool &pool()
{
    // Never destroyed: records in static storage may still name folders at exit.
    static Pool *p = new Pool;
    return *p;
}

// One folder's records are made one after another: the last answer spares the lock.
struct LastInterned
{
    QByteArray folder;
    quint32 id = FolderPool::kNone;
};
thread_local LastInterned t_last;

} // namespace

quint32 FolderPool::intern(QByteArrayView folder)
{
    if (folder.isEmpty())
        return kNone;
    if (t_last.id != kNone && t_last.folder == folder)
        return t_last.id;
    Pool &p = pool();
    std::lock_guard guard(p.lock);
    const QByteArray key = folder.toByteArray();
    auto it = p.ids.constFind(key);
    quint32 id;
    if (it != p.ids.cend()) {
        id = it.value();
    } else {
        id = p.used.load(std::memory_order_relaxed);
        const quint32 block = id >> kBlockBits;
        if (block >= kBlocks)
            qFatal("Tovalo: more folders than the folder table can hold");
        QByteArray *entries = p.blocks[block].load(std::memory_order_relaxed);
        if (!entries) {
            entries = new QByteArray[kBlockSize];
            p.blocks[block].store(entries, std::memory_order_release);
        }
        entries[id & (kBlockSize - 1)] = key;
        p.ids.insert(key, id);
        p.used.store(id + 1, std::memory_order_release);
    }
    t_last = LastInterned{key, id};
    return id;
}

std::optional<quint32> FolderPool::find(QByteArrayView folder)
{
    if (folder.isEmpty())
        return kNone;
    Pool &p = pool();
    std::lock_guard guard(p.lock);
    const auto it = p.ids.constFind(folder.toByteArray());
    if (it == p.ids.cend())
        return std::nullopt;
    return it.value();
}

const QByteArray &FolderPool::path(quint32 id)
{
    const Pool &p = pool();
    return p.blocks[id >> kBlockBits].load(std::memory_order_acquire)[id & (kBlockSize - 1)];
}

quint32 FolderPool::count()
{
    return pool().used.load(std::memory_order_acquire);
}
