#include "model/fileitem.h"

#include <gtest/gtest.h>

namespace {

FileItem make(const QByteArray &path, Kind kind, qint64 size = 0)
{
    FileItem::Fields f;
    f.path = path;
    f.kind = kind;
    f.size = size;
    f.ext = lowerExtension(QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1)));
    return FileItem(f);
}

} // namespace

TEST(FileItem, IdentityAndEquality)
{
    const FileItem a = make("/h/a.pdf", Kind::document, 10);
    const FileItem b = make("/h/a.pdf", Kind::document, 11);
    EXPECT_NE(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    FileItem c = a;
    EXPECT_EQ(a, c);
    c.setSize(99); // copies are values: changing one leaves the other alone
    EXPECT_EQ(a.size(), 10);
    EXPECT_EQ(c.size(), 99);
}

TEST(FileItem, NamesAndDisplayNames)
{
    EXPECT_EQ(make("/A/Calculator.app", Kind::app).displayName(), "Calculator");
    EXPECT_EQ(make("/A/archive.app.zip", Kind::archive).displayName(), "archive.app.zip");
    const FileItem item = make("/h/Report.PDF", Kind::document);
    EXPECT_EQ(item.name(), "Report.PDF");
    EXPECT_EQ(item.ext(), "pdf");
    EXPECT_FALSE(item.source().has_value());
    EXPECT_FALSE(item.lastUsed().has_value());
}

TEST(FileItem, ActivityIsTheLaterOfModifiedAndAdded)
{
    FileItem::Fields f;
    f.path = "/x";
    f.modified = 100;
    f.added = 200;
    EXPECT_EQ(FileItem(f).activity(), 200);
    f.modified = 300;
    EXPECT_EQ(FileItem(f).activity(), 300);
}

TEST(FileItem, PathExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        {"archive.tar.gz", "gz"}, {"photo.JPG", "jpg"}, {"Makefile", ""},
        {".hidden", ""},          {"trailing.", ""},    {"a.b.C", "c"},
    };
    for (const auto &[name, ext] : cases)
        EXPECT_EQ(lowerExtension(QString::fromUtf8(name)), ext) << name;
}

TEST(FileItem, PathsComeBackByteForByte)
{
    const QByteArray cases[] = {
        "/h/a.pdf",           "/top-level",          "bare name",         "/h/dir/",
        "/h/with\nnewline",   "/h/\xff\xfe not utf8", "/h/sp ace/x y.txt", QByteArray("/h/") + QByteArray(255, 'n'),
        "/",                  "",
    };
    for (const QByteArray &path : cases) {
        const FileItem item = make(path, Kind::other, 1);
        EXPECT_EQ(item.path(), path) << path.toStdString();
        EXPECT_EQ(item.folder() + item.nameBytes(), path);
        EXPECT_EQ(item.nameBytes(), path.mid(path.lastIndexOf('/') + 1));
        // The name is followed by a NUL, so its bytes can be handed to the system as they are.
        EXPECT_EQ(item.nameView().data()[item.nameView().size()], '\0');
    }
    // Records of one folder share it.
    EXPECT_EQ(make("/h/a", Kind::other).folderId(), make("/h/b", Kind::other).folderId());
    EXPECT_NE(make("/h/a", Kind::other).folderId(), make("/i/a", Kind::other).folderId());
    EXPECT_EQ(FileItem().path(), QByteArray());
}

TEST(FileItem, ChangesToACopyLeaveTheOthersAlone)
{
    FileItem::Fields f;
    f.path = "/h/app.AppImage";
    f.size = 5;
    f.modified = 100;
    const FileItem original(f);
    FileItem used = original;
    used.setLastUsed(300); // the block grows to hold it
    EXPECT_EQ(used.lastUsed(), 300);
    EXPECT_EQ(used.path(), original.path());
    EXPECT_EQ(used.modified(), 100);
    EXPECT_FALSE(original.lastUsed().has_value());
    FileItem again = used;
    again.setLastUsed(std::nullopt);
    again.setNameRank(2, 7);
    EXPECT_EQ(used.lastUsed(), 300);
    EXPECT_EQ(used.nameRank(), 0u);
    EXPECT_FALSE(again.lastUsed().has_value());
    EXPECT_EQ(again.nameRank(), 7u);
    f.lastUsed = 50;
    FileItem made(f);
    made.setSize(9);
    EXPECT_EQ(made.lastUsed(), 50);
    EXPECT_EQ(made.size(), 9);
    FileItem moved = std::move(made);
    made = moved; // a record moved from takes a new value
    EXPECT_EQ(made, moved);
}

TEST(FileItem, PlaceInTheTreeWithoutMakingThePath)
{
    struct Case
    {
        const char *path;
        const char *folder;
    };
    const Case cases[] = {
        {"/h/Downloads/a.pdf", "/h/Downloads"},  {"/h/Downloads/a.pdf", "/h/Downloads/"},
        {"/h/Downloads/x/a", "/h/Downloads"},    {"/h/Downloads", "/h/Downloads"},
        {"/h/Downloads/", "/h/Downloads"},       {"/h/Downloadsx/a", "/h/Downloads"},
        {"/h/Down", "/h/Downloads"},             {"/h/a", ""},
        {"/h/Downloads/a", "/h/Downloads/a"},    {"/h/a", "/"},
    };
    for (const Case &c : cases) {
        const FileItem item = make(c.path, Kind::other);
        EXPECT_EQ(item.isInside(c.folder), isInside(c.path, c.folder)) << c.path << " in " << c.folder;
        const QByteArray path(c.path);
        for (qsizetype n = 0; n <= path.size() + 1; ++n) {
            const QByteArray prefix = n <= path.size() ? path.first(n) : path + "z";
            EXPECT_EQ(item.pathStartsWith(prefix), path.startsWith(prefix)) << c.path << " / " << n;
        }
    }
}
