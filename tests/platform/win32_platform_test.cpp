#include "platform/paths.h"
#include "platform/win32_io.h"
#include "platform/win32_launch.h"
#include "snapshot/listing.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace arborin::testing {
namespace {

// Wine runs these tests in CI; a few features it only pretends to have are skipped there.
bool under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void set_attributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(::SetFileAttributesW(native(path).c_str(), attributes)) << path;
}

DWORD attributes_of(const std::string& path) {
    return ::GetFileAttributesW(native(path).c_str());
}

bool exists(const std::string& path) {
    return attributes_of(path) != INVALID_FILE_ATTRIBUTES;
}

std::string read_all(InputFile& file) {
    std::string text;
    char buffer[256];
    while (const std::size_t got = file.read(buffer, sizeof buffer)) {
        text.append(buffer, got);
    }
    return text;
}

void store(const Platform& platform, const std::string& path, std::string_view content) {
    const auto replacement = platform.replace_file(path, Durability::Lasting);
    replacement->write(content);
    EXPECT_FALSE(replacement->commit());
}

std::vector<std::string> scratch_files_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(native(directory))) {
        const std::string name = utf8(entry.path().filename());
        if (is_scratch_file_name(name)) {
            names.push_back(name);
        }
    }
    return names;
}

TEST(Win32Platform, SpellsPathsWithDriveRootsAndBackslashes) {
    const NativePlatform platform;
    const PathStyle style = platform.path_style();
    EXPECT_EQ(style.separator, '\\');
    EXPECT_TRUE(style.drive_roots);
    EXPECT_TRUE(style.names_ignore_case);
    EXPECT_TRUE(style.names_are_unicode);
    EXPECT_EQ(platform.separator(), '\\');
    for (const char* root : {"C:\\", "d:\\", "Z:\\"}) {
        EXPECT_TRUE(is_root_path(root, style)) << root;
    }
    for (const char* other : {"C:", "C:\\DATA", "\\", "/", "1:\\", "CC\\", ""}) {
        EXPECT_FALSE(is_root_path(other, style)) << other;
    }
}

// Two names share a key exactly when Windows takes them for the same entry.
TEST(Win32Platform, NameKeyIgnoresCaseInEveryScript) {
    const NativePlatform platform;
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"a.txt", "A.TXT", true},
        {"\xC3\xA9", "\xC3\x89", true},                 // é and É
        {"\xD0\xB4\xD0\xB0", "\xD0\x94\xD0\x90", true}, // да and ДА
        {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92", true}, // αβ and ΑΒ
        {"a.txt", "a.txt ", false},
        {"e", "\xC3\xA9", false},                                       // e and é
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", true}, // 日本, no case at all
        {"ss", "\xC3\x9F", false},                                      // ss and ß: ordinal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform.name_key(c.a) == platform.name_key(c.b), c.same) << c.a << " " << c.b;
    }
}

TEST(Win32Platform, ReadsLegacyTextInTheAnsiCodePage) {
    if (::GetACP() != 1252) {
        GTEST_SKIP() << "the legacy code page here is " << ::GetACP() << ", not 1252";
    }
    const NativePlatform platform;
    EXPECT_EQ(platform.legacy_text_to_utf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC"); // café €
    EXPECT_EQ(platform.legacy_text_to_utf8("plain"), "plain");
}

TEST(Win32Platform, FindsItsDirectories) {
    const NativePlatform platform;
    const auto windows = platform.windows_directory();
    ASSERT_TRUE(windows);
    EXPECT_TRUE(platform.file_exists(*windows, true)) << *windows;
    EXPECT_EQ(platform.fixed_data_directory(), "c:\\arborin");
    EXPECT_EQ(utf8(fs::current_path()), platform.current_directory());

    TempDir dir;
    PlatformLocations locations;
    locations.windows_directory = dir / "gone";
    EXPECT_FALSE(Win32Platform(locations).windows_directory());
}

// The drives the window offers: roots in the order of their letters, the working directory's
// among them, each one a directory the platform opens.
TEST(Win32Platform, ListsTheRootsOfItsDrives) {
    const NativePlatform platform;
    const std::vector<std::string> roots = platform.drive_roots();
    ASSERT_FALSE(roots.empty());
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
    for (const std::string& root : roots) {
        EXPECT_TRUE(is_root_path(root, platform.path_style())) << root;
        EXPECT_EQ(root.size(), 3U) << root;
        EXPECT_TRUE(root[0] >= 'A' && root[0] <= 'Z') << root;
    }
    const std::string working = platform.current_directory();
    ASSERT_GE(working.size(), 3U);
    const std::string working_root{static_cast<char>(std::toupper(working[0])), ':', '\\'};
    EXPECT_NE(std::find(roots.begin(), roots.end(), working_root), roots.end()) << working;
    EXPECT_NO_THROW(platform.open_directory(working_root));
}

// What a listing tells: the hidden mark hides, the system mark makes a file a system entry
// and hides a directory; the lists then show only the plain entries.
TEST(Win32Platform, ListsHiddenAndSystemEntriesWithTheirMarks) {
    TempDir dir;
    make_tree(dir.path(), {"plain.txt", "hidden.txt", "system.dll", "both.sys", "sub/",
                           "hidden dir/", "system dir/"});
    set_attributes(dir / "hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    set_attributes(dir / "system.dll", FILE_ATTRIBUTE_SYSTEM);
    set_attributes(dir / "both.sys", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    set_attributes(dir / "hidden dir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    set_attributes(dir / "system dir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);

    const NativePlatform platform;
    std::vector<std::tuple<std::string, EntryKind, bool>> entries;
    for (const auto& entry : platform.open_directory(dir.str())->list()) {
        entries.emplace_back(entry.name, entry.kind, entry.hidden);
    }
    std::sort(entries.begin(), entries.end());
    using K = EntryKind;
    EXPECT_EQ(entries, (std::vector<std::tuple<std::string, EntryKind, bool>>{
                           {"both.sys", K::System, true},
                           {"hidden dir", K::Directory, true},
                           {"hidden.txt", K::File, true},
                           {"plain.txt", K::File, false},
                           {"sub", K::Directory, false},
                           {"system dir", K::Directory, true},
                           {"system.dll", K::System, false}}));

    const auto listing = read_listing(platform, dir.str());
    EXPECT_EQ(listing->files, NameList(std::vector<std::string>{"plain.txt"}));
    EXPECT_EQ(listing->subdirs, NameList(std::vector<std::string>{"sub"}));

    struct Case {
        std::string path;
        bool directory_option;
        bool exists;
    };
    const Case cases[] = {
        {dir / "plain.txt", false, true},   {dir / "PLAIN.TXT", false, true},
        {dir / "hidden.txt", false, false}, {dir / "system.dll", false, false},
        {dir / "sub", false, false},        {dir / "sub", true, true},
        {dir / "sub\\", true, true},        {dir / "hidden dir", true, false},
        {dir / "system dir", true, false},  {dir / "missing", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform.file_exists(c.path, c.directory_option), c.exists)
            << c.path << " " << c.directory_option;
    }
    EXPECT_EQ(platform.entry_kind(dir / "system.dll"), EntryKind::System);
    EXPECT_EQ(platform.entry_kind(dir / "hidden dir"), EntryKind::Directory);
    EXPECT_EQ(platform.entry_kind(dir / "missing"), std::nullopt);
}

// Names in several scripts, and a path far past the 260 characters of the old limit, go
// through every service and come back as they went in.
TEST(Win32Platform, NamesInEveryScriptAndLongPathsRoundTrip) {
    TempDir dir;
    const NativePlatform platform;
    const std::vector<std::string> names = {
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",                             // 日本語
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC", // Ελληνικά
        "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9",         // Русский
        "caf\xC3\xA9 \xF0\x9F\x98\x80",                                     // café and an emoji
    };
    std::string deep = dir.str();
    for (const auto& name : names) {
        deep += '\\' + name + std::string(60, 'x');
        ASSERT_FALSE(platform.create_directory(deep)) << deep;
    }
    ASSERT_GT(deep.size(), 300U);
    const std::string file = deep + "\\" + names[0] + ".txt";
    store(platform, file, "content");

    EXPECT_EQ(read_all(*platform.open_snapshot(file)), "content");
    EXPECT_TRUE(platform.file_exists(file, false));
    const auto handle = platform.open_directory(deep);
    const auto entries = handle->list();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].name, names[0] + ".txt");
    EXPECT_EQ(handle->identity(), platform.open_directory(dir.str())
                                      ->open_subdirectory(names[0] + std::string(60, 'x'))
                                      .handle->open_subdirectory(names[1] + std::string(60, 'x'))
                                      .handle->open_subdirectory(names[2] + std::string(60, 'x'))
                                      .handle->open_subdirectory(names[3] + std::string(60, 'x'))
                                      .handle->identity());
    EXPECT_TRUE(platform.same_file(file, file));
    const std::string copy = dir / "copy.txt";
    ASSERT_TRUE(platform.copy_file(file, copy).copied());
    EXPECT_EQ(read_file(native(copy)), "content");

    EXPECT_FALSE(handle->remove_file(names[0] + ".txt"));
    EXPECT_FALSE(exists(file));
}

// A file whose name is not valid UTF-16 cannot be written down without changing it: the
// listing says so and names the directory.
TEST(Win32Platform, ANameThatIsNotValidUtf16IsAnError) {
    TempDir dir;
    const std::wstring lone = native(dir.str()).wstring() + L"\\a\xD800z";
    HANDLE file = ::CreateFileW(lone.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        GTEST_SKIP() << "this file system cannot hold a name with a lone surrogate";
    }
    ::CloseHandle(file);
    const NativePlatform platform;
    try {
        (void)platform.open_directory(dir.str())->list();
        ADD_FAILURE() << "listed a name that is not valid UTF-16";
    } catch (const FileServiceError& failure) {
        EXPECT_NE(std::string(failure.what()).find("UTF-16"), std::string::npos) << failure.what();
        EXPECT_EQ(failure.path(), dir.str());
    }
    ::DeleteFileW(lone.c_str());
}

TEST(Win32Platform, OpensASubdirectoryOnlyByAPlainNameAndAsWhatItIs) {
    TempDir dir;
    make_tree(dir.path(), {"sub/", "file", "sub/inner/"});
    const NativePlatform platform;
    const auto handle = platform.open_directory(dir.str());

    const auto sub = handle->open_subdirectory("sub");
    ASSERT_TRUE(sub.handle) << sub.error.message();
    EXPECT_EQ(sub.handle->identity(), platform.open_directory(dir / "sub")->identity());
    EXPECT_EQ(handle->open_subdirectory("SUB").handle->identity(), sub.handle->identity());
    EXPECT_NE(sub.handle->identity(), handle->identity());
    EXPECT_EQ(handle->open_subdirectory("file").error, std::errc::not_a_directory);
    EXPECT_TRUE(handle->open_subdirectory("missing").error);
    // Anything but one plain name could lead out of the directory.
    for (const char* name : {"", ".", "..", "sub\\inner", "sub/inner", "..\\sub"}) {
        const auto opened = handle->open_subdirectory(name);
        EXPECT_FALSE(opened.handle) << name;
        EXPECT_EQ(opened.error, std::errc::invalid_argument) << name;
    }
    EXPECT_THROW(platform.open_directory(dir / "file"), FileServiceError);
    EXPECT_THROW(platform.open_directory(dir / "missing"), FileServiceError);
}

// Names that end in a point or a blank are names of their own: a directory opened by such a
// path is that directory, never the sibling without the point or blank, and so is one opened
// by its long form.
TEST(Win32Platform, OpensAPathEndingInAPointOrBlankAsItIsSpelled) {
    TempDir dir;
    const NativePlatform platform;
    const std::vector<std::string> names{"dot", "dot.", "blank", "blank ", "CON"};
    for (const auto& name : names) {
        ASSERT_FALSE(platform.create_directory(dir / name)) << name;
        store(platform, dir / name + "\\" + name + " inside.txt", name);
    }
    const auto parent = platform.open_directory(dir.str());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        for (const std::string& spelled : {path, "\\\\?\\" + path}) {
            const auto entries = platform.open_directory(spelled)->list();
            ASSERT_EQ(entries.size(), 1U);
            EXPECT_EQ(entries[0].name, name + " inside.txt");
            EXPECT_EQ(platform.open_directory(spelled)->identity(),
                      parent->open_subdirectory(name).handle->identity());
        }
        EXPECT_EQ(read_all(*platform.open_snapshot(path + "\\" + name + " inside.txt")), name);
        EXPECT_EQ(platform.entry_kind(path), EntryKind::Directory);
        EXPECT_TRUE(platform.file_exists(path, true));
    }
    // Relative to their parent, each goes exactly, so that the scratch directory's removal,
    // which resolves paths, meets none of them.
    for (const auto& name : names) {
        ASSERT_FALSE(parent->open_subdirectory(name).handle->remove_file(name + " inside.txt"))
            << name;
        ASSERT_FALSE(parent->remove_subdirectory(name)) << name;
        EXPECT_FALSE(platform.file_exists(dir / name, true)) << name;
    }
}

// A path that is not full, or that holds "." or "..", still means what the system makes of it.
TEST(Win32Platform, ResolvesPathsThatAreNotPlainAsTheSystemDoes) {
    TempDir dir;
    make_tree(dir.path(), {"sub/file.txt", "other/"});
    const NativePlatform platform;
    const auto sub = platform.open_directory(dir / "sub")->identity();
    for (const std::string& spelled :
         {dir / "other\\..\\sub", dir / "sub\\.", dir.str() + "/sub", dir / "sub\\"}) {
        EXPECT_EQ(platform.open_directory(spelled)->identity(), sub) << spelled;
    }
}

// The Start-menu shortcut passes one command line for every user; each user's environment
// makes it their own data directory, created at the first start, and the lists start in the
// user's own folder.
TEST(Win32Launch, TakesTheDataDirectoryFromTheCommandLineWithTheEnvironment) {
    TempDir dir;
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ARBORIN_TEST_PLACE", native(dir.str()).c_str()));
    const auto locations =
        win32::launch_locations(L"arborin.exe --data-dir \"%ARBORIN_TEST_PLACE%\\a b\\Arborin\"");
    EXPECT_EQ(locations.working_directory, dir / "a b\\Arborin");
    EXPECT_TRUE(NativePlatform().file_exists(dir / "a b\\Arborin", true));
    ASSERT_TRUE(locations.list_directory);
    EXPECT_TRUE(NativePlatform().file_exists(*locations.list_directory, true));
    // Again, with the directory there and a trailing separator: the same.
    EXPECT_EQ(win32::launch_locations(L"x --data-dir \"%ARBORIN_TEST_PLACE%\\a b\\Arborin\\\\\"")
                  .working_directory,
              dir / "a b\\Arborin");

    const auto plain = win32::launch_locations(L"arborin.exe");
    EXPECT_FALSE(plain.working_directory);
    EXPECT_FALSE(plain.list_directory);

    write_file(dir.path() / "file", "");
    ::SetEnvironmentVariableW(L"ARBORIN_TEST_UNSET", nullptr);
    for (const std::wstring line : {L"a --data-dir", L"a --data-dir \"\"", L"a --data-dir x y",
                                    L"a --other x", L"a --data-dir %ARBORIN_TEST_UNSET%\\Arborin",
                                    L"a --data-dir %ARBORIN_TEST_PLACE%\\file"}) {
        EXPECT_THROW(win32::launch_locations(line), std::runtime_error);
    }
    ::SetEnvironmentVariableW(L"ARBORIN_TEST_PLACE", nullptr);
}

// Read-only marks never keep Arborin from deleting what the user agreed to delete; a
// directory that is not empty stays.
TEST(Win32Platform, RemovesReadOnlyEntriesAndOnlyEmptyDirectories) {
    TempDir dir;
    make_tree(dir.path(), {"ro.txt", "ro dir/", "full/keep.txt", "plain.txt"});
    set_attributes(dir / "ro.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    set_attributes(dir / "ro dir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    const NativePlatform platform;
    const auto handle = platform.open_directory(dir.str());

    EXPECT_FALSE(handle->remove_file("ro.txt"));
    EXPECT_FALSE(exists(dir / "ro.txt"));
    EXPECT_FALSE(handle->remove_subdirectory("ro dir"));
    EXPECT_FALSE(exists(dir / "ro dir"));

    EXPECT_TRUE(handle->remove_subdirectory("full"));
    EXPECT_TRUE(exists(dir / "full\\keep.txt"));
    EXPECT_EQ(handle->remove_file("full"), std::errc::is_a_directory);
    EXPECT_TRUE(exists(dir / "full"));
    EXPECT_TRUE(handle->remove_subdirectory("plain.txt"));
    EXPECT_TRUE(exists(dir / "plain.txt"));
    EXPECT_EQ(handle->remove_file("..\\plain.txt"), std::errc::invalid_argument);
    EXPECT_TRUE(handle->remove_file("missing"));
}

// A reparse point (a link, a junction, a mounted volume) is listed as a link and never
// followed: not opened as a directory, not removed as one, not read as a snapshot.
TEST(Win32Platform, NeverFollowsAReparsePoint) {
    TempDir dir;
    make_tree(dir.path(), {"target/keep.txt", "file.txt"});
    const bool made =
        ::CreateSymbolicLinkW(native(dir / "link").c_str(), native(dir / "target").c_str(),
                              SYMBOLIC_LINK_FLAG_DIRECTORY |
                                  SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        ::CreateSymbolicLinkW(native(dir / "file link").c_str(), native(dir / "file.txt").c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    if (!made || (attributes_of(dir / "link") & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        attributes_of(dir / "link") == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << (under_wine() ? "Wine reports symbolic links as made but makes none"
                                      : "this account may not make symbolic links");
    }
    const NativePlatform platform;
    const auto handle = platform.open_directory(dir.str());
    std::vector<std::pair<std::string, EntryKind>> entries;
    for (const auto& entry : handle->list()) {
        entries.emplace_back(entry.name, entry.kind);
    }
    std::sort(entries.begin(), entries.end());
    using K = EntryKind;
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, EntryKind>>{{"file link", K::Link},
                                                                       {"file.txt", K::File},
                                                                       {"link", K::Link},
                                                                       {"target", K::Directory}}));
    EXPECT_EQ(handle->open_subdirectory("link").error, std::errc::too_many_symbolic_link_levels);
    EXPECT_THROW(platform.open_directory(dir / "link"), FileServiceError);
    EXPECT_THROW(platform.open_snapshot(dir / "file link"), FileServiceError);
    EXPECT_EQ(handle->remove_subdirectory("link"), std::errc::too_many_symbolic_link_levels);
    EXPECT_TRUE(exists(dir / "link"));
    // Removing the link removes the link alone.
    EXPECT_FALSE(handle->remove_file("link"));
    EXPECT_FALSE(handle->remove_file("file link"));
    EXPECT_FALSE(exists(dir / "link"));
    EXPECT_TRUE(exists(dir / "target\\keep.txt"));
    EXPECT_TRUE(exists(dir / "file.txt"));
}

TEST(Win32Platform, ReadsSnapshotsOnlyFromFilesAndSeeksPastFourGigabytes) {
    TempDir dir;
    make_tree(dir.path(), {"sub/"});
    write_file(dir.path() / "snap", "abc");
    const NativePlatform platform;

    const auto file = platform.open_snapshot(dir / "snap");
    // A 32-bit offset would wrap to 1 and read "bc".
    file->seek((std::uint64_t{1} << 32) + 1);
    char byte = 0;
    EXPECT_EQ(file->read(&byte, 1), 0U);
    file->seek(1);
    EXPECT_EQ(read_all(*file), "bc");

    for (const std::string& path : {dir / "sub", dir / "missing"}) {
        EXPECT_THROW(platform.open_snapshot(path), FileServiceError) << path;
    }
    try {
        (void)platform.open_snapshot(dir / "sub");
    } catch (const FileServiceError& failure) {
        EXPECT_NE(std::string(failure.what()).find("not a regular file"), std::string::npos)
            << failure.what();
    }
}

// A replacement is written beside the file under a scratch name and put in its place in one
// step; the file keeps its marks, and a replacement dropped before the end leaves nothing.
TEST(Win32Platform, ReplacesAFileInOneStepKeepingItsMarks) {
    TempDir dir;
    write_file(dir.path() / "archive", "old");
    set_attributes(dir / "archive", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const NativePlatform platform;
    {
        const auto replacement = platform.replace_file(dir / "archive", Durability::Lasting);
        replacement->write("new");
        EXPECT_EQ(read_file(dir.path() / "archive"), "old");
        EXPECT_EQ(scratch_files_in(dir.str()).size(), 1U);
        EXPECT_FALSE(replacement->commit());
    }
    EXPECT_EQ(read_file(dir.path() / "archive"), "new");
    EXPECT_TRUE(scratch_files_in(dir.str()).empty());
    const DWORD marks = attributes_of(dir / "archive");
    EXPECT_NE(marks & FILE_ATTRIBUTE_READONLY, 0U);
    EXPECT_NE(marks & FILE_ATTRIBUTE_HIDDEN, 0U);

    {
        const auto dropped = platform.replace_file(dir / "fresh", Durability::Lasting);
        dropped->write("never");
    }
    EXPECT_FALSE(exists(dir / "fresh"));
    EXPECT_TRUE(scratch_files_in(dir.str()).empty());
    store(platform, dir / "fresh", "made");
    EXPECT_EQ(read_file(dir.path() / "fresh"), "made");

    // A scratch replacement, which does not wait for the disk, takes the same place.
    const auto scratch = platform.replace_file(dir / "archive", Durability::Scratch);
    scratch->write("scratch");
    EXPECT_FALSE(scratch->commit());
    EXPECT_EQ(read_file(dir.path() / "archive"), "scratch");
    EXPECT_NE(attributes_of(dir / "archive") & FILE_ATTRIBUTE_READONLY, 0U);

    make_tree(dir.path(), {"sub/"});
    EXPECT_THROW(platform.replace_file(dir / "sub", Durability::Lasting), FileServiceError);
}

// Only what a replacement left behind is cleaned up: a file whose name has the scratch files'
// whole form. The archive of a tree named like one, a user's file and a directory of that form
// all stay. (A name in other capitals would be the stale file itself on this file system.)
TEST(Win32Platform, RemovesOnlyStaleScratchFiles) {
    TempDir dir;
    const std::string stale = scratch_file_name(12, 0x0123456789abcdef);
    const std::string directory = scratch_file_name(14, 2);
    const std::vector<std::string> kept{".arborin-new-backup.5", ".arborin-new-notes", stale + ".5",
                                        "archive.3"};
    for (const auto& name : kept) {
        write_file(dir.path() / name, "keep");
    }
    write_file(dir.path() / stale, "partial");
    make_tree(dir.path(), {directory + "/inside"});
    const NativePlatform platform;
    platform.remove_stale_replacements(dir.str());
    EXPECT_FALSE(exists(dir / stale));
    for (const auto& name : kept) {
        EXPECT_EQ(read_file(dir.path() / name), "keep") << name;
    }
    EXPECT_TRUE(exists(dir / (directory + "\\inside")));
}

TEST(Win32Platform, CopiesCreatesAndComparesFilesByIdentity) {
    TempDir dir;
    write_file(dir.path() / "a.ini", "a");
    write_file(dir.path() / "b.ini", "b");
    const NativePlatform platform;

    EXPECT_TRUE(platform.same_file(dir / "a.ini", dir / "A.INI"));
    EXPECT_TRUE(platform.same_file(dir / "a.ini", dir / "sub\\..\\a.ini"));
    EXPECT_FALSE(platform.same_file(dir / "a.ini", dir / "b.ini"));
    EXPECT_FALSE(platform.same_file(dir / "a.ini", dir / "missing"));

    EXPECT_TRUE(platform.copy_file(dir / "a.ini", dir / "b.ini").copied());
    EXPECT_EQ(read_file(dir.path() / "b.ini"), "a");
    const auto missing = platform.copy_file(dir / "missing", dir / "c.ini");
    EXPECT_EQ(missing.refusal, CopyResult::Refusal::None);
    EXPECT_TRUE(missing.error);
    EXPECT_EQ(missing.error.category(), std::system_category());

    EXPECT_FALSE(platform.create_directory(dir / "made"));
    EXPECT_TRUE(platform.file_exists(dir / "made", true));
    EXPECT_TRUE(platform.create_directory(dir / "made"));
    EXPECT_TRUE(platform.create_directory(dir / "no\\such\\parent"));
}

// Copying replaces a file as an archive is replaced: the replaced file keeps its marks, nothing
// is left beside it, and only regular files are read or replaced.
TEST(Win32Platform, CopiesOnlyBetweenFilesKeepingTheReplacedFilesMarks) {
    TempDir dir;
    write_file(dir.path() / "source.ini", "new");
    write_file(dir.path() / "kept.ini", "old");
    set_attributes(dir / "kept.ini",
                   FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    make_tree(dir.path(), {"dir.ini/"});
    const NativePlatform platform;

    EXPECT_TRUE(platform.copy_file(dir / "source.ini", dir / "kept.ini").copied());
    EXPECT_EQ(read_file(dir.path() / "kept.ini"), "new");
    const DWORD marks = attributes_of(dir / "kept.ini");
    EXPECT_NE(marks & FILE_ATTRIBUTE_READONLY, 0U);
    EXPECT_NE(marks & FILE_ATTRIBUTE_HIDDEN, 0U);
    EXPECT_NE(marks & FILE_ATTRIBUTE_SYSTEM, 0U);
    EXPECT_TRUE(scratch_files_in(dir.str()).empty());

    using R = CopyResult::Refusal;
    EXPECT_EQ(platform.copy_file(dir / "source.ini", dir / "dir.ini").refusal,
              R::DestinationIsNotAFile);
    EXPECT_EQ(platform.copy_file(dir / "dir.ini", dir / "fresh.ini").refusal, R::SourceIsNotAFile);
    EXPECT_FALSE(exists(dir / "fresh.ini"));
}

// A link on either side of a copy is never read or written through.
TEST(Win32Platform, NeverCopiesThroughALink) {
    TempDir dir;
    write_file(dir.path() / "source.ini", "new");
    write_file(dir.path() / "kept.ini", "old");
    const NativePlatform platform;
    using R = CopyResult::Refusal;
    const bool linked =
        ::CreateSymbolicLinkW(native(dir / "link.ini").c_str(), native(dir / "source.ini").c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        exists(dir / "link.ini") &&
        (attributes_of(dir / "link.ini") & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!linked) {
        GTEST_SKIP() << (under_wine() ? "Wine reports symbolic links as made but makes none"
                                      : "this account may not make symbolic links");
    }
    EXPECT_EQ(platform.copy_file(dir / "kept.ini", dir / "link.ini").refusal, R::DestinationIsLink);
    EXPECT_EQ(read_file(dir.path() / "source.ini"), "new");
    EXPECT_EQ(platform.copy_file(dir / "link.ini", dir / "fresh.ini").refusal, R::SourceIsLink);
    EXPECT_FALSE(exists(dir / "fresh.ini"));
}

} // namespace
} // namespace arborin::testing
