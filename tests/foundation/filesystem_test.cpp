/*
 * Checks the file system helpers on a temporary folder: object info, directory listings and object
 * trees. Modification times are set by hand so that the newest time of a tree can be traced. Each
 * query has two forms, one reporting failure through an ok flag and empty results and one throwing
 * with a message, and both are checked on missing paths. Later tests build small trees of nested
 * folders and symbolic links to check the depth limit, the paths given to children and which links
 * are entered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/filesystem.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

namespace
{
    // times[0] is the access time and times[1] the modification time, both set to the same second;
    // an ASSERT failing here returns only from this helper, not from the test.
    void SetTime(const std::filesystem::path &path, std::int64_t seconds)
    {
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }

    // Throws when no child has the name, so the calling test fails with the name and path in the
    // message instead of using a bad reference.
    const Filesystem::ObjectTree &Child(const Filesystem::ObjectTree &tree, const std::string &name)
    {
        auto it = std::find_if(tree.children.begin(), tree.children.end(), [&](const auto &child){return child.name == name;});
        if (it == tree.children.end())
            throw std::runtime_error("no child " + name + " in " + tree.path);
        return *it;
    }

    // Sorted so the comparison does not depend on the order in which the tree lists its children.
    std::vector<std::string> SortedChildNames(const Filesystem::ObjectTree &tree)
    {
        std::vector<std::string> ret;
        for (const auto &child : tree.children)
            ret.push_back(child.name);
        std::sort(ret.begin(), ret.end());
        return ret;
    }
}

TEST(Filesystem, MissingPaths)
{
    TestSupport::TempDir temp;
    std::string missing = (temp.Path() / "missing").string();

    // ok starts true each time, so each query must set it to false itself.
    bool ok = true;
    Filesystem::ObjectInfo info = Filesystem::GetObjectInfo(missing, &ok);
    EXPECT_FALSE(ok);
    // A failed lookup still fills the result, with kind other and time 0.
    EXPECT_EQ(info.kind, Filesystem::ObjectKind::other);
    EXPECT_EQ(info.modification_time, 0);

    ok = true;
    EXPECT_TRUE(Filesystem::ListDirectory(missing, &ok).empty());
    EXPECT_FALSE(ok);

    ok = true;
    Filesystem::ObjectTree tree = Filesystem::GetObjectTree(missing, 32, &ok);
    EXPECT_FALSE(ok);
    // The failed tree keeps the full given path as its name as well.
    EXPECT_EQ(tree.name, missing);
    EXPECT_EQ(tree.path, missing);
    EXPECT_EQ(tree.kind, Filesystem::ObjectKind::other);
    EXPECT_EQ(tree.newest_time, 0);
    EXPECT_TRUE(tree.children.empty());

    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Filesystem::GetObjectInfo(missing);}), "Unable to access file or directory `" + missing + "`.");
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Filesystem::GetObjectTree(missing, 32);}), "Unable to access file or directory `" + missing + "`.");
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Filesystem::ListDirectory(missing);}), "Unable to access directory `" + missing + "`.");
    std::string file = temp.Write("file.txt", "x").string();
    // A regular file is refused as a directory with the same message as a missing path.
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Filesystem::ListDirectory(file);}), "Unable to access directory `" + file + "`.");
}

TEST(Filesystem, InfoAndListing)
{
    TestSupport::TempDir temp;
    auto file = temp.Write("a.png", "x");
    temp.Write(".hidden", "");
    // 4102444800 is beyond the signed 32-bit range of seconds, so a time cut to 32 bits would not
    // compare equal.
    SetTime(file, 4102444800);

    bool ok = false;
    Filesystem::ObjectInfo info = Filesystem::GetObjectInfo(file.string(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info.kind, Filesystem::ObjectKind::file);
    EXPECT_EQ(info.modification_time, 4102444800);
    EXPECT_EQ(Filesystem::GetObjectInfo(temp.Path().string()).kind, Filesystem::ObjectKind::directory);
    // A character device is neither a file nor a directory.
    EXPECT_EQ(Filesystem::GetObjectInfo("/dev/null").kind, Filesystem::ObjectKind::other);

    ok = false;
    std::vector<std::string> names = Filesystem::ListDirectory(temp.Path().string(), &ok);
    EXPECT_TRUE(ok);
    std::sort(names.begin(), names.end());
    // The listing keeps the . and .. entries and hidden files.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", "a.png"}));

    ok = false;
    Filesystem::ObjectTree tree = Filesystem::GetObjectTree(file.string(), 32, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(tree.kind, Filesystem::ObjectKind::file);
    EXPECT_EQ(tree.newest_time, 4102444800);
    EXPECT_TRUE(tree.children.empty());
}

TEST(Filesystem, TreeNewestTimeAndDepth)
{
    TestSupport::TempDir temp;
    auto root = temp.Path() / "images";
    SetTime(temp.Write("images/old.png", ""), 1000);
    SetTime(temp.Write("images/.dot", ""), 1200);
    SetTime(temp.Write("images/sub/new.png", ""), 5000);
    SetTime(temp.Write("images/older/file.png", ""), 100);
    SetTime(root / "sub", 2000);
    SetTime(root / "older", 3000);
    SetTime(root, 1500);

    struct Case {int depth; std::int64_t newest; std::size_t sub_children;};
    // Depth 1 lists the root's children but not theirs, so new.png at 5000 is unseen and the
    // newest is older's own 3000; a negative depth acts as no limit here.
    for (const Case &c : {Case{32, 5000, 1}, Case{2, 5000, 1}, Case{1, 3000, 0}, Case{-1, 5000, 1}})
    {
        SCOPED_TRACE(c.depth);
        Filesystem::ObjectTree tree = Filesystem::GetObjectTree(root.string(), c.depth);
        EXPECT_EQ(tree.newest_time, c.newest);
        // newest_time takes the maximum over the whole tree, while modification_time stays the
        // root's own 1500.
        EXPECT_EQ(tree.modification_time, 1500);
        EXPECT_EQ(SortedChildNames(tree), (std::vector<std::string>{".dot", "old.png", "older", "sub"}));
        EXPECT_EQ(Child(tree, "sub").children.size(), c.sub_children);
        // A file older than its folder leaves the folder's own time.
        EXPECT_EQ(Child(tree, "older").newest_time, 3000);
        EXPECT_EQ(Child(tree, "old.png").path, root.string() + "/old.png");
    }

    // Depth 0 lists no children, leaving only the root's own time.
    Filesystem::ObjectTree alone = Filesystem::GetObjectTree(root.string(), 0);
    EXPECT_TRUE(alone.children.empty());
    EXPECT_EQ(alone.newest_time, 1500);

    // A trailing slash stays in the name as given and is joined with another slash into the
    // children's paths, giving the double slash.
    Filesystem::ObjectTree slashed = Filesystem::GetObjectTree(root.string() + "/", 1);
    EXPECT_EQ(slashed.name, root.string() + "/");
    EXPECT_EQ(Child(slashed, "sub").path, root.string() + "//sub");
    EXPECT_EQ(Child(Child(Filesystem::GetObjectTree(root.string(), 2), "sub"), "new.png").path, root.string() + "/sub/new.png");
}

TEST(Filesystem, TreeWithSymbolicLinks)
{
    TestSupport::TempDir temp;
    auto root = temp.Path() / "images";
    SetTime(temp.Write("images/a.png", ""), 1000);
    SetTime(temp.Write("outside/linked.png", ""), 7000);
    // up points at the folder above, here at the root itself, dangling at nothing, and file_link
    // at a file outside the tree.
    std::filesystem::create_directory_symlink("..", root / "up");
    std::filesystem::create_directory_symlink(".", root / "here");
    std::filesystem::create_symlink("nowhere", root / "dangling");
    std::filesystem::create_symlink("../outside/linked.png", root / "file_link");
    SetTime(root, 2000);
    // The time 3000 of the temporary folder is what up reports, so a folder link's info comes from
    // its target.
    SetTime(temp.Path(), 3000);

    bool ok = false;
    Filesystem::ObjectTree tree = Filesystem::GetObjectTree(root.string(), 32, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(SortedChildNames(tree), (std::vector<std::string>{"a.png", "dangling", "file_link", "here", "up"}));
    // Linked folders are not entered, else these two would repeat the tree 32 levels deep.
    EXPECT_EQ(Child(tree, "up").kind, Filesystem::ObjectKind::directory);
    EXPECT_EQ(Child(tree, "up").modification_time, 3000);
    EXPECT_TRUE(Child(tree, "up").children.empty());
    EXPECT_TRUE(Child(tree, "here").children.empty());
    const Filesystem::ObjectTree &dangling = Child(tree, "dangling");
    EXPECT_EQ(dangling.kind, Filesystem::ObjectKind::other);
    // A dangling link is reported as other with time 0, as a missing path is.
    EXPECT_EQ(dangling.newest_time, 0);
    EXPECT_EQ(Child(tree, "file_link").kind, Filesystem::ObjectKind::file);
    // 7000 reaches the root only through file_link, so file links count towards the newest time.
    EXPECT_EQ(tree.newest_time, 7000);

    // A linked root is the caller's choice and is entered.
    auto linked_root = temp.Path() / "linked_root";
    std::filesystem::create_directory_symlink(root, linked_root);
    // Five children show that the root was entered although it is itself a link.
    EXPECT_EQ(Filesystem::GetObjectTree(linked_root.string(), 32).children.size(), 5u);
}
