/*
 * Checks what writeWholeFile does with the different things a path can name on a POSIX system: new
 * and existing files, links, a device, FIFOs and folders. A table gives each case its preparation,
 * the error expected and what should be found afterwards, and one loop runs them in a folder
 * emptied before each case. The umask is set for the whole loop and put back at the end. One FIFO
 * case also passes an open descriptor from its preparation to its closing check.
 */
#include "machines/whole_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/files.h"

namespace korval {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const std::string& path) {
    struct stat file {};
    // The mask drops the file type and keeps the permissions with the set-ID and sticky bits. A
    // path that cannot be examined gives 0, which matches none of the modes expected of a file
    // that is read back.
    return ::stat(path.c_str(), &file) == 0 ? file.st_mode & 07777 : 0;
}

void makeFile(const std::string& path, mode_t mode) {
    std::ofstream(path) << "the old picture";
    // Set after the file is made, because the umask would cut the mode at creation: 0666 under 022
    // would become 0644.
    fs::permissions(path, static_cast<fs::perms>(mode));
}

// Every kind of name a picture may be written to: what is left there, with which permissions,
// and what became of the names around it. The umask is 022 throughout.
TEST(WholeFile, WritesEveryKindOfNameAsItsKindAsks) {
    using Folder = const std::string&;
    struct Case {
        const char* what;
        std::string name;  // within the test's folder, or from the root
        std::function<void(Folder)> before;
        // An empty code means that the write must succeed.
        std::error_code error;
        std::string readBack;  // the name whose contents and permissions show the write, if any
        // Looked at only when readBack is given; elsewhere the 0 is a filler.
        mode_t mode;
        int namesMade;  // in the folder
        std::function<void(Folder)> after;
    };
    const std::string contents = "the new picture";
    // Names are commonly limited to 255 characters, so a temporary name made by adding two or more
    // to this one would be refused.
    const std::string longName = std::string(250, 'p') + ".pbm";  // 254 characters
    // Captured by reference, since the preparation that opens it and the check that reads and
    // closes it run later, inside the loop.
    int fifoReader = -1;
    const auto none = [](Folder) {};
    const Case cases[] = {
        {"a new file", "new.pbm", none, {}, "new.pbm", 0644, 1, {}},
        {"a file of the owner's alone keeps its permissions",
         "own.pbm",
         [](Folder folder) { makeFile(folder + "/own.pbm", 0600); },
         {},
         "own.pbm",
         0600,
         0,
         {}},
        {"a file anyone may write keeps its permissions",
         "all.pbm",
         [](Folder folder) { makeFile(folder + "/all.pbm", 0666); },
         {},
         "all.pbm",
         0666,
         0,
         {}},
        {"a symbolic link: its target is written and the link stays",
         "link.pbm",
         [](Folder folder) {
             makeFile(folder + "/target.pbm", 0640);
             // The target is relative, so it must be looked up from the link's folder and not from
             // the working directory.
             fs::create_symlink("target.pbm", folder + "/link.pbm");
         },
         {},
         "target.pbm",
         0640,
         0,
         [](Folder folder) { EXPECT_TRUE(fs::is_symlink(folder + "/link.pbm")); }},
        {"a symbolic link to nothing yet: the file it names is made",
         "dangling.pbm",
         [](Folder folder) { fs::create_symlink("made.pbm", folder + "/dangling.pbm"); },
         {},
         "made.pbm",
         0644,
         1,
         [](Folder folder) { EXPECT_TRUE(fs::is_symlink(folder + "/dangling.pbm")); }},
        {"a file with a second name: both names show the new picture",
         "first.pbm",
         [](Folder folder) {
             makeFile(folder + "/first.pbm", 0600);
             // Reading back through the second name shows that the same file was written. A new
             // file renamed over first.pbm would leave the old picture under second.pbm.
             fs::create_hard_link(folder + "/first.pbm", folder + "/second.pbm");
         },
         {},
         "second.pbm",
         0600,
         0,
         [](Folder folder) { EXPECT_EQ(fs::hard_link_count(folder + "/first.pbm"), 2u); }},
        {"a name of 254 characters", longName, none, {}, longName, 0644, 1, {}},
        {"a device, in place", "/dev/null", none, {}, "", 0, 0, {}},
        {"a FIFO that a reader has open, in place",
         "fifo",
         [&fifoReader](Folder folder) {
             ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
             // O_NONBLOCK lets the reader open without waiting for a writer. It has to be open
             // before the write, because a writer that does not wait is refused when there is no
             // reader, as the next case expects.
             fifoReader = ::open((folder + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
         },
         {},
         "",
         0,
         0,
         [&fifoReader, &contents](Folder) {
             std::string read(64, '\0');
             // A failed read gives -1, which max turns into an empty text instead of a huge size.
             // The 64 bytes leave room beyond the 15 expected, so anything extra would show.
             read.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(fifoReader, read.data(), read.size()))));
             EXPECT_EQ(read, contents);
             ::close(fifoReader);
         }},
        {"a FIFO that nothing reads is refused at once",
         "fifo",
         [](Folder folder) { ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0); },
         std::make_error_code(std::errc::no_such_device_or_address),
         "",
         0,
         0,
         {}},
        {"a folder",
         "folder",
         [](Folder folder) { fs::create_directory(folder + "/folder"); },
         std::make_error_code(std::errc::is_a_directory),
         "",
         0,
         0,
         {}},
        {"a folder that is not there",
         "missing/x.pbm",
         none,
         std::make_error_code(std::errc::no_such_file_or_directory),
         "",
         0,
         0,
         {}},
    };
    // Fixed so that the 0644 expected of new files does not depend on the environment.
    const mode_t formerMask = ::umask(022);
    const std::string folder = ::testing::TempDir() + "korval_whole_file";
    const auto names = [&folder] { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.before(folder);
        const auto namesBefore = names();
        // Only the device's name starts at the root; the others are put in the test's folder.
        // Equality of error codes covers the category as well as the number.
        EXPECT_EQ(writeWholeFile(c.name.starts_with('/') ? c.name : folder + "/" + c.name, contents), c.error);
        if (!c.readBack.empty()) {
            EXPECT_EQ(readFile(folder + "/" + c.readBack), contents);
            EXPECT_EQ(modeOf(folder + "/" + c.readBack), c.mode);
        }
        // No new file is left beside the old one, nor any part of one.
        EXPECT_EQ(names(), namesBefore + c.namesMade);
        if (c.after) c.after(folder);
    }
    fs::remove_all(folder);
    ::umask(formerMask);
}

}  // namespace
}  // namespace korval
