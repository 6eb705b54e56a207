#include "settings/ini_io.h"

#include <windows.h>
// After windows.h, which they build on.
#include <aclapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "settings/ini_rewrite.h"
#include "settings/ini_text.h"

namespace cinelle::settings {
namespace {

class THandle {
 public:
  explicit THandle(HANDLE handle) : FHandle(handle) {}
  ~THandle() { Close(); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
  bool Close() {
    const bool ok = !Valid() || CloseHandle(FHandle) != FALSE;
    FHandle = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE FHandle;
};

// Every pass of the saver and the settings dialog holds the file without sharing for the few milliseconds it
// loads or saves it, and the saver's close and the dialog's OK may come at the same moment. A file found held
// is tried again for this long, so that two passes meeting by chance both go through and the later save wins;
// a file another program keeps open still fails, this much later. It is the wait of a whole load or save, not of
// each step: the saver's close must not keep its window up for longer.
constexpr ULONGLONG kHeldWaitMs = 500;

class THeldWait {
 public:
  THeldWait() : FDeadline(GetTickCount64() + kHeldWaitMs) {}
  // Pauses before the next try; false once the time is up.
  bool Pause() {
    if (GetTickCount64() >= FDeadline) return false;
    Sleep(FPause);
    FPause = std::min<DWORD>(FPause * 2, 16);
    return true;
  }

 private:
  ULONGLONG FDeadline;
  DWORD FPause = 1;
};

// Opens the existing file without sharing, waiting while another holds it. The last error is the open's.
HANDLE OpenUnshared(const std::string& fileName, DWORD access, THeldWait& wait) {
  for (;;) {
    HANDLE h = CreateFileA(fileName.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (h != INVALID_HANDLE_VALUE || error != ERROR_SHARING_VIOLATION || !wait.Pause()) {
      SetLastError(error);
      return h;
    }
  }
}

// The rename is refused while the file is held open elsewhere, also for the moment another pass looks whether
// it is held. A refusal cannot be told from the folder's (no right to rename or delete there) for sure, so the
// rename is tried again until the wait for a held file is over.
bool MoveIntoPlace(const std::string& temporary, const std::string& fileName, THeldWait& wait) {
  for (;;) {
    if (MoveFileExA(temporary.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    if (!wait.Pause()) return false;
  }
}

// The access rules the file had. The installer gives the Users group the right to change this one file inside
// the system folder; a new file made there gets the folder's rules instead, and after one save by an
// administrator every later save by an ordinary user would fail. The rules written on the file itself are kept;
// those it inherits are taken from the folder anew, as for any file there.
class TAccessRules {
 public:
  // Reads them from a file open with READ_CONTROL; false when the file has none to give (a file system without
  // them).
  bool Read(HANDLE file) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &sd) !=
        ERROR_SUCCESS) {
      return false;
    }
    FDescriptor.reset(sd);
    FDacl = dacl;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    FProtected = GetSecurityDescriptorControl(sd, &control, &revision) && (control & SE_DACL_PROTECTED) != 0;
    return true;
  }
  // Gives them to the file open with WRITE_DAC.
  bool WriteTo(HANDLE file) const {
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        (FProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return SetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, FDacl, nullptr) == ERROR_SUCCESS;
  }

 private:
  struct TLocalFree {
    void operator()(void* p) const noexcept { LocalFree(p); }
  };
  std::unique_ptr<void, TLocalFree> FDescriptor;
  PACL FDacl = nullptr;
  bool FProtected = false;
};

std::string TemporaryName(const std::string& fileName, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return fileName + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt) + ".tmp";
}

// One WriteFile per at most 1 GB; stops at the first write that stores less than it was given.
bool WriteAll(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written != chunk) return false;
    done += written;
  }
  return true;
}

bool ReadAllFrom(HANDLE file, std::string& bytes) {
  bytes.clear();
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return true;
    bytes.append(buffer, got);
  }
}

class TWinSettingsFile final : public TOpenSettingsFile {
 public:
  explicit TWinSettingsFile(HANDLE file) : FFile(file) {}
  bool ReadAll(std::string& bytes) override { return ReadAllFrom(FFile, bytes); }
  bool WriteAt(std::uint64_t offset, std::string_view bytes) override {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(FFile, at, nullptr, FILE_BEGIN) && WriteAll(FFile, bytes);
  }
  bool SetSize(std::uint64_t size) override {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(FFile, at, nullptr, FILE_BEGIN) && SetEndOfFile(FFile);
  }
  bool Flush() override { return FlushFileBuffers(FFile) != FALSE; }

 private:
  HANDLE FFile;
};

std::wstring Wide(UINT codePage, std::string_view text) {
  if (text.empty() || text.size() > 0x7FFFFFFF) return {};
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, out.data(), wide);
  return out;
}

// Empty when the user has no local application data.
std::wstring CopyPath(const std::string& fileName) {
  wchar_t local[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, local))) {
    return {};
  }
  char full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameA(fileName.c_str(), MAX_PATH, full, nullptr);
  const std::string path = length > 0 && length < MAX_PATH ? std::string(full, length) : fileName;
  return std::wstring(local) + L"\\Cinelle\\" + Wide(CP_ACP, CopyNameFor(path));
}

// The copy lives in the user's own folder: the folder of the settings file is the one that refuses new files.
class TWinCopyPlace final : public TCopyPlace {
 public:
  explicit TWinCopyPlace(const std::string& fileName) : FName(CopyPath(fileName)) {}
  bool Write(std::string_view bytes) override {
    if (FName.empty()) return false;
    CreateDirectoryW(FName.substr(0, FName.find_last_of(L'\\')).c_str(), nullptr);
    const std::wstring temporary = FName + L".tmp";
    THandle out(
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.Valid()) return false;
    if (!WriteAll(out.Get(), bytes) || !FlushFileBuffers(out.Get()) || !out.Close() ||
        !MoveFileExW(temporary.c_str(), FName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      out.Close();
      DeleteFileW(temporary.c_str());
      return false;
    }
    return true;
  }
  bool Read(std::string& bytes) override {
    if (FName.empty()) return false;
    THandle in(CreateFileW(FName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
    return in.Valid() && ReadAllFrom(in.Get(), bytes);
  }
  void Remove() override {
    if (!FName.empty()) DeleteFileW(FName.c_str());
  }

 private:
  std::wstring FName;
};

// Rewrites the open target where it stands. Only for a folder that refuses new files or renames while the file
// itself may be written (the installer makes just the settings file writable inside the system folder): the
// all-or-nothing replacement is not available there, so the rewrite keeps a copy that a load restores.
TWriteResult RewriteInPlace(HANDLE target, const std::string& fileName, std::string_view bytes) {
  TWinSettingsFile file(target);
  TWinCopyPlace copy(fileName);
  return RewriteInPlace(file, copy, bytes);
}

class TWinCodePage final : public TCodePage {
 public:
  bool ToWide(std::string_view ansi, std::u16string& out) const override {
    out.clear();
    if (ansi.empty()) return true;
    if (ansi.size() > 0x7FFFFFFF) return false;
    const int length = static_cast<int>(ansi.size());
    // A byte sequence the code page does not define fails the strict conversion; the lenient one still gives
    // the text to read.
    int wide = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, nullptr, 0);
    const bool exact = wide > 0;
    const DWORD flags = exact ? MB_ERR_INVALID_CHARS : 0;
    if (!exact) wide = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
    out.resize(static_cast<std::size_t>(wide));
    MultiByteToWideChar(CP_ACP, flags, ansi.data(), length, reinterpret_cast<wchar_t*>(out.data()), wide);
    return exact;
  }
  bool FromWide(std::u16string_view wide, std::string& out) const override {
    out.clear();
    if (wide.empty()) return true;
    if (wide.size() > 0x7FFFFFFF) return false;
    const int length = static_cast<int>(wide.size());
    const auto* units = reinterpret_cast<const wchar_t*>(wide.data());
    BOOL usedDefault = FALSE;
    const int narrow = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, length, nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(narrow));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, length, out.data(), narrow, nullptr, &usedDefault);
    return narrow > 0 && !usedDefault;
  }
};

}  // namespace

TReadResult ReadWholeFile(const std::string& fileName, std::string& bytes) {
  bytes.clear();
  if (fileName.empty()) return TReadResult::Missing;
  const DWORD attributes = GetFileAttributesA(fileName.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return TReadResult::Missing;
  }
  THeldWait wait;
  THandle file(OpenUnshared(fileName, GENERIC_READ, wait));
  if (!file.Valid()) return TReadResult::CannotOpen;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0) bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  for (;;) {
    // Read into the buffer while it has room, then through a small one: the file may have changed size since
    // it was measured, and growing the large buffer just to learn that the end is reached would copy it again.
    char more[4096];
    const bool full = done == bytes.size();
    const DWORD want =
        full ? DWORD{sizeof more} : static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.Get(), full ? more : bytes.data() + done, want, &got, nullptr)) {
      bytes.clear();
      return TReadResult::CannotOpen;
    }
    if (got == 0) break;
    if (full) bytes.append(more, got);
    done += got;
  }
  bytes.resize(done);
  return TReadResult::Read;
}

TWriteResult ReplaceWholeFile(const std::string& fileName, std::string_view bytes) {
  if (fileName.empty()) return TWriteResult::CannotCreate;

  // A read-only file is refused as creating it anew would refuse it. The attribute is looked at directly: Wine
  // run as root opens such a file for writing all the same, and the rename would then replace it.
  const DWORD attributes = GetFileAttributesA(fileName.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return TWriteResult::CannotCreate;
  }

  // Opening the target for writing without sharing refuses a read-only file, a folder and a file held open
  // elsewhere before anything is written, and keeps others out while the new text is written.
  THeldWait wait;
  THandle target(OpenUnshared(fileName, GENERIC_READ | GENERIC_WRITE | READ_CONTROL, wait));
  if (!target.Valid() && GetLastError() == ERROR_ACCESS_DENIED) {
    // Allowed to change the file but not to read its rules: it can only be rewritten where it stands.
    THandle writable(OpenUnshared(fileName, GENERIC_READ | GENERIC_WRITE, wait));
    return writable.Valid() ? RewriteInPlace(writable.Get(), fileName, bytes) : TWriteResult::CannotCreate;
  }
  if (!target.Valid() && GetLastError() != ERROR_FILE_NOT_FOUND) return TWriteResult::CannotCreate;

  // The new file takes the place of the old one whole, so it must carry what the old one had besides its text.
  TAccessRules rules;
  const bool keepRules = target.Valid() && rules.Read(target.Get());
  DWORD keptAttributes = FILE_ATTRIBUTE_NORMAL;
  if (target.Valid() && attributes != INVALID_FILE_ATTRIBUTES) {
    keptAttributes = attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (keptAttributes == 0) keptAttributes = FILE_ATTRIBUTE_NORMAL;
  }

  std::string temporary;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(fileName, attempt);
    raw = CreateFileA(temporary.c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                      keptAttributes, nullptr);
    if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  THandle out(raw);
  if (!out.Valid()) return target.Valid() ? RewriteInPlace(target.Get(), fileName, bytes) : TWriteResult::CannotCreate;
  // Rules that cannot be carried over would be lost with the old file: then it is rewritten where it stands.
  if (keepRules && !rules.WriteTo(out.Get())) {
    out.Close();
    DeleteFileA(temporary.c_str());
    return RewriteInPlace(target.Get(), fileName, bytes);
  }
  // The data must be on the disk before the new name points at it, or a crash could leave an empty file.
  if (!WriteAll(out.Get(), bytes) || !FlushFileBuffers(out.Get()) || !out.Close()) {
    out.Close();
    DeleteFileA(temporary.c_str());
    return TWriteResult::ShortWrite;
  }
  target.Close();
  if (!MoveIntoPlace(temporary, fileName, wait)) {
    DeleteFileA(temporary.c_str());
    THandle again(OpenUnshared(fileName, GENERIC_READ | GENERIC_WRITE, wait));
    return again.Valid() ? RewriteInPlace(again.Get(), fileName, bytes) : TWriteResult::CannotCreate;
  }
  return TWriteResult::Written;
}

std::string CopyFileNameFor(const std::string& fileName) {
  const std::wstring path = CopyPath(fileName);
  if (path.empty()) return {};
  const int size = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi.data(), size, nullptr, nullptr);
  ansi.resize(ansi.size() - 1);
  return ansi;
}

void RecoverTornFile(const std::string& fileName, std::string& bytes) {
  TWinCopyPlace copy(fileName);
  THeldWait wait;
  THandle target(OpenUnshared(fileName, GENERIC_READ | GENERIC_WRITE, wait));
  TWinSettingsFile file(target.Get());
  RestoreTornFile(target.Valid() ? &file : nullptr, copy, bytes);
}

const TCodePage& SystemCodePage() {
  static const TWinCodePage acp;
  return acp;
}

std::string AnsiToUtf8(std::string_view ansi) {
  if (ansi.empty() || ansi.size() > 0x7FFFFFFF) return {};
  const int length = static_cast<int>(ansi.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
  std::wstring utf16(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, utf16.data(), wide);
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, utf8.data(), narrow, nullptr, nullptr);
  return utf8;
}

}  // namespace cinelle::settings
