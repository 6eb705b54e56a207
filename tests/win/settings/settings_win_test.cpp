// What only Windows shows of the settings file: sharing, the read-only attribute, the executable's own path and
// the login name.

#include <windows.h>
// After windows.h, which they build on.
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "app/org_unit.h"
#include "settings/ini_file.h"
#include "settings/ini_io.h"
#include "settings/settings_file.h"
#include "tests/unit/settings/temp_files.h"

namespace {

using settings_test::ReadBytes;
using settings_test::TempDir;
using settings_test::WriteBytes;

class THeldFile {
 public:
  explicit THeldFile(const std::string& file)
      : FHandle(CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~THeldFile() {
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  }
  THeldFile(const THeldFile&) = delete;
  THeldFile& operator=(const THeldFile&) = delete;
  bool Held() const { return FHandle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE FHandle;
};

constexpr char kContent[] = "[UserName=taro]\r\nMovieFiles=a.avi\r\n\r\n";

TEST(SettingsFileSharing, FileHeldOpenWithoutSharingCannotBeLoadedOrReplaced) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, kContent);
  TMemIniFile loaded(file);
  loaded.WriteText("UserName=taro", "MovieFiles", "b.avi");
  {
    THeldFile other(file);
    ASSERT_TRUE(other.Held());
    try {
      TMemIniFile ini(file);
      FAIL() << "loaded a file held open without sharing";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.what(), "ﾌｧｲﾙ " + file + " は開けません");
      EXPECT_EQ(e.FileName(), file);
    }
    try {
      loaded.SaveFile();
      FAIL() << "replaced a file held open without sharing";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.what(), "ﾌｧｲﾙ " + file + " を作成できません");
    }
  }
  EXPECT_EQ(ReadBytes(file), kContent);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});
  loaded.SaveFile();
  EXPECT_EQ(ReadBytes(file), "[UserName=taro]\r\nMovieFiles=b.avi\r\n\r\n");
}

// Another pass over the settings (the saver's close, the dialog's OK) holds the file for a few milliseconds: a
// load or a save that meets it waits for it instead of failing.
TEST(SettingsFileSharing, FileHeldForAMomentIsWaitedFor) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, kContent);
  auto holdForAMoment = [&file] {
    auto other = std::make_unique<THeldFile>(file);
    EXPECT_TRUE(other->Held());
    return std::thread([other = std::move(other)]() mutable {
      Sleep(100);
      other.reset();
    });
  };

  std::thread release = holdForAMoment();
  try {
    const TMemIniFile loaded(file);
    EXPECT_EQ(loaded.ReadText("UserName=taro", "MovieFiles", ""), "a.avi");
  } catch (const EFOpenError&) {
    ADD_FAILURE() << "the load gave up on a file held for a moment";
  }
  release.join();

  TMemIniFile ini(file);
  ini.WriteText("UserName=taro", "MovieFiles", "b.avi");
  release = holdForAMoment();
  try {
    ini.SaveFile();
  } catch (const EFCreateError&) {
    ADD_FAILURE() << "the save gave up on a file held for a moment";
  }
  release.join();
  EXPECT_EQ(ReadBytes(file), "[UserName=taro]\r\nMovieFiles=b.avi\r\n\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});
}

// A save that meets a held file at two of its steps waits once in all: another pass holds the file for most of
// the wait as the save begins, and a program that keeps it open for its attributes alone (which keeps nobody
// from reading or writing it, only from replacing it) refuses the rename meanwhile. Waiting per step would add a
// whole wait for the rename to the time the other pass held the file.
TEST(SettingsFileSharing, ASaveWaitsForAHeldFileOnceInAll) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, kContent);
  const HANDLE keeper = CreateFileA(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(keeper, INVALID_HANDLE_VALUE);
  TMemIniFile ini(file);
  ini.WriteText("UserName=taro", "MovieFiles", "b.avi");

  auto other = std::make_unique<THeldFile>(file);
  ASSERT_TRUE(other->Held());
  const ULONGLONG start = GetTickCount64();
  ULONGLONG released = 0;
  std::thread release([&] {
    Sleep(400);
    other.reset();
    released = GetTickCount64();
  });
  bool saved = true;
  try {
    ini.SaveFile();
  } catch (const EFCreateError&) {
    saved = false;
  }
  const ULONGLONG took = GetTickCount64() - start;
  release.join();
  CloseHandle(keeper);
  const ULONGLONG held = released - start;
  // Once in all it ends soon after the whole wait (500 ms), per step a whole wait after the other pass let go:
  // the line lies halfway.
  EXPECT_LT(took, 500 + held / 2) << "the other pass held the file for " << held << " ms";
  // A busy machine may have kept the other pass on the file past the whole wait; then the save gives up.
  if (held < 450) {
    EXPECT_TRUE(saved) << "held for " << held << " ms";
  }
  EXPECT_EQ(ReadBytes(file), saved ? "[UserName=taro]\r\nMovieFiles=b.avi\r\n\r\n" : kContent);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});
}

TEST(SettingsFileSharing, ReadOnlyFileGivesTheCreateErrorAndStaysAsItWas) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, kContent);
  TMemIniFile ini(file);
  ini.WriteText("UserName=taro", "MovieFiles", "b.avi");
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    ini.SaveFile();
    ADD_FAILURE() << "replaced a read-only file";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.what(), "ﾌｧｲﾙ " + file + " を作成できません");
  }
  EXPECT_EQ(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ReadBytes(file), kContent);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});
  // The memory copy is unchanged: once the file may be written again, the same store saves its text.
  EXPECT_EQ(ini.ReadText("UserName=taro", "MovieFiles", ""), "b.avi");
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file), "[UserName=taro]\r\nMovieFiles=b.avi\r\n\r\n");
}

// The folder refuses the temporary file and the rename (see fixture.cmake); the file itself may be written, so
// the save rewrites it in place instead of failing.
TEST(SettingsFileSharing, FolderRefusingNewFilesStillSavesTheWritableFile) {
  const char* folder = std::getenv("CINELLE_LOCKED_DIR");
  ASSERT_NE(folder, nullptr) << "CINELLE_LOCKED_DIR is not set";
  const std::string file = "Z:" + std::string(folder) + "\\Cinelle.ini";
  const std::string probe = "Z:" + std::string(folder) + "\\probe.tmp";
  HANDLE created = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created != INVALID_HANDLE_VALUE) {
    CloseHandle(created);
    DeleteFileA(probe.c_str());
    FAIL() << "the folder accepts new files: the fixture did not lock it";
  }
  TMemIniFile ini(file);
  ini.WriteText("UserName=taro", "PrevMovie", "C:\\movies\\b.avi");
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file), "[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevMovie=C:\\movies\\b.avi\r\n\r\n");
  // A shorter text leaves nothing of the longer one behind.
  TMemIniFile shorter(file);
  shorter.WriteText("UserName=taro", "PrevMovie", "x");
  shorter.SaveFile();
  EXPECT_EQ(ReadBytes(file), "[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevMovie=x\r\n\r\n");
  // The copy of the old text that made the rewrite recoverable is gone once it is complete.
  const std::string copy = cinelle::settings::CopyFileNameFor(file);
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES) << copy;
}

std::string LocalAppData() {
  wchar_t local[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local))) return {};
  char ansi[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, local, -1, ansi, sizeof ansi, nullptr, nullptr);
  return ansi;
}

// A rewrite in place cut off leaves the file beginning with a NUL, and the old text in the user's local
// application data; the next load puts that text back and goes on with it.
TEST(SettingsFileTorn, ALoadRestoresTheCopyAndRemovesIt) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  const std::string copy = cinelle::settings::CopyFileNameFor(file);
  const std::string local = LocalAppData();
  ASSERT_FALSE(local.empty());
  ASSERT_EQ(copy.rfind(local + "\\Cinelle\\", 0), 0u) << copy << " is not in " << local;
  CreateDirectoryA(copy.substr(0, copy.find_last_of('\\')).c_str(), nullptr);
  const std::string old = "; hand-written\r\n[UserName=taro]\r\nMovieFiles=a.avi\r\n";
  WriteBytes(copy, old);
  WriteBytes(file, std::string("\0", 1) + "UserName=taro]\r\nMovieFiles=b.avi\r\nPrevMovie=half");

  TMemIniFile ini(file);
  EXPECT_TRUE(ini.Whole());
  EXPECT_EQ(ini.ReadText("UserName=taro", "MovieFiles", ""), "a.avi");
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES);
  ini.WriteText("UserName=taro", "PrevMovie", "c.avi");
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file), old + "PrevMovie=c.avi\r\n");
}

// UTF-16 text goes through the ANSI code page: what the code page holds is kept, what it lacks or only
// approximates (a best fit, such as a full-width letter for its ASCII twin) makes the file one never saved.
TEST(SettingsFileCodePage, Utf16KeepsWhatTheAnsiCodePageHoldsExactly) {
  std::u16string held;
  std::string heldAnsi;
  if (GetACP() == 1252) {
    held = u"\u00E9";
    heldAnsi = "\xE9";
  } else if (GetACP() == 932) {
    held = u"\u65E5";
    heldAnsi = "\x93\xFA";
  } else {
    GTEST_SKIP() << "no character chosen for code page " << GetACP();
  }
  auto utf16 = [](std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
  };
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, utf16(u"[UserName=taro]\r\nMovieFiles=" + held + u".avi\r\n"));
  {
    TMemIniFile ini(file);
    EXPECT_TRUE(ini.Whole());
    EXPECT_EQ(ini.ReadText("UserName=taro", "MovieFiles", ""), heldAnsi + ".avi");
    ini.WriteText("UserName=taro", "PrevMovie", heldAnsi);
    ini.SaveFile();
  }
  EXPECT_EQ(ReadBytes(file), utf16(u"[UserName=taro]\r\nMovieFiles=" + held + u".avi\r\nPrevMovie=" + held + u"\r\n"));

  for (const std::u16string_view lacking : {std::u16string_view(u"\uFF21"), std::u16string_view(u"\u0E01")}) {
    const std::string bytes = utf16(u"[UserName=taro]\r\nMovieFiles=a.avi\r\n;" + std::u16string(lacking) + u"\r\n");
    WriteBytes(file, bytes);
    TMemIniFile ini(file);
    EXPECT_FALSE(ini.Whole());
    EXPECT_EQ(ini.ReadText("UserName=taro", "MovieFiles", ""), "a.avi");
    EXPECT_THROW(ini.SaveFile(), EFPartlyReadError);
    EXPECT_EQ(ReadBytes(file), bytes);
  }
}

// Every access-allowed rule of a file: who (as a SID text) may do what.
std::vector<std::pair<std::string, ACCESS_MASK>> AllowedRules(const std::string& file) {
  std::vector<std::pair<std::string, ACCESS_MASK>> rules;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoA(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &sd) != ERROR_SUCCESS) {
    ADD_FAILURE() << "the rules of " << file << " cannot be read";
    return rules;
  }
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    char* sid = nullptr;
    if (!ConvertSidToStringSidA(&allowed->SidStart, &sid)) continue;
    rules.emplace_back(sid, allowed->Mask);
    LocalFree(sid);
  }
  LocalFree(sd);
  return rules;
}

// The installer lets the Users group change the settings file inside the system folder, where they may create
// nothing. A save replaces the file by a new one: the new one must carry the rules written on the old one (and
// the attributes it had), or after one save by an administrator no ordinary user could save again. Wine keeps a
// file's rules only as far as its Unix permissions hold them, so the rule given here is one they can hold: that
// everybody may write the file.
TEST(SettingsFileSave, KeepsTheRulesAndAttributesOfTheFileItReplaces) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, kContent);
  PSID everybody = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidA("S-1-1-0", &everybody));
  EXPLICIT_ACCESS_A grant{};
  grant.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
  grant.grfAccessMode = GRANT_ACCESS;
  grant.grfInheritance = NO_INHERITANCE;
  grant.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  grant.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  grant.Trustee.ptstrName = static_cast<LPSTR>(everybody);
  PACL current = nullptr;
  PSECURITY_DESCRIPTOR currentSd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoA(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &current, nullptr, &currentSd),
            static_cast<DWORD>(ERROR_SUCCESS));
  PACL granted = nullptr;
  ASSERT_EQ(SetEntriesInAclA(1, &grant, current, &granted), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(SetNamedSecurityInfoA(const_cast<char*>(file.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, granted, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  LocalFree(granted);
  LocalFree(currentSd);
  LocalFree(everybody);
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

  const auto before = AllowedRules(file);
  ACCESS_MASK everybodyMay = 0;
  for (const auto& [who, mask] : before) {
    if (who == "S-1-1-0") everybodyMay |= mask;
  }
  ASSERT_EQ(everybodyMay & FILE_WRITE_DATA, static_cast<ACCESS_MASK>(FILE_WRITE_DATA))
      << "the rule given to the file could not be read back";
  // The control: a file made new in that folder, as a save that carried nothing over would make, has other rules
  // and neither attribute. Where it had the same, the checks after the save could not tell the two apart.
  {
    const std::string fresh = dir.File("fresh.ini");
    WriteBytes(fresh, kContent);
    const auto freshRules = AllowedRules(fresh);
    const DWORD freshAttributes = GetFileAttributesA(fresh.c_str());
    DeleteFileA(fresh.c_str());
    ASSERT_NE(freshRules, before) << "a new file in the folder gets the rules given to the old one by itself";
    ASSERT_EQ(freshAttributes & FILE_ATTRIBUTE_HIDDEN, 0u) << "a new file in the folder is hidden by itself";
  }

  TMemIniFile ini(file);
  ini.WriteText("UserName=taro", "MovieFiles", "b.avi");
  ini.SaveFile();

  EXPECT_EQ(ReadBytes(file), "[UserName=taro]\r\nMovieFiles=b.avi\r\n\r\n");
  EXPECT_EQ(AllowedRules(file), before);
  EXPECT_EQ(GetFileAttributesA(file.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});
}

TEST(SettingsFileName, LiesBesideTheExecutableWithIni) {
  const std::string name = SettingsFileName();
  const std::string tail = "\\win_settings_tests.ini";
  ASSERT_GE(name.size(), tail.size());
  EXPECT_EQ(name.substr(name.size() - tail.size()), tail) << name;

  // The folder as the build tree knows it, reached through Wine's drive for the Unix root.
  const char* folder = std::getenv("CINELLE_TEST_EXE_DIR");
  ASSERT_NE(folder, nullptr) << "CINELLE_TEST_EXE_DIR is not set";
  const std::string besideExe = std::string("Z:") + folder + "/win_settings_tests.ini";
  DeleteFileA(besideExe.c_str());
  {
    TMemIniFile ini(name);
    ini.WriteText("S", "K", "beside the executable");
    ini.SaveFile();
  }
  EXPECT_EQ(ReadBytes(besideExe), "[S]\r\nK=beside the executable\r\n\r\n");
  EXPECT_TRUE(DeleteFileA(name.c_str()));
}

// The Unix user the Wine process runs as: its uid from /proc, its name from /etc/passwd.
std::string UnixUser() {
  std::ifstream status("Z:/proc/self/status");
  std::string line;
  std::string uid;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) == 0) {
      std::istringstream(line.substr(4)) >> uid;
      break;
    }
  }
  std::ifstream passwd("Z:/etc/passwd");
  while (!uid.empty() && std::getline(passwd, line)) {
    std::istringstream fields(line);
    std::string user, password, id;
    std::getline(fields, user, ':');
    std::getline(fields, password, ':');
    std::getline(fields, id, ':');
    if (id == uid) return user;
  }
  return {};
}

TEST(SettingsSection, IsUserNameAndTheLoginNameWineReports) {
  const std::string user = UnixUser();
  ASSERT_FALSE(user.empty()) << "no Unix user found through drive Z:";
  EXPECT_EQ(GetLoginName(), user);
  EXPECT_EQ(SettingsSection(), "UserName=" + user);
}

}  // namespace
