/*
 * Shows the system's folder browser and converts the chosen item to an ANSI path, writing folder
 * only on success.
 */
#include "controls/folder_dialog_win.h"

#include <objbase.h>
#include <shlobj.h>

#include "toolkit/text_win.h"

bool BrowseForFolder(HWND owner, std::string_view title, std::string& folder) {
  // The dialog of the new style hosts shell views, which want a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // Only a successful CoInitializeEx, S_FALSE included, may be balanced by CoUninitialize; the
  // destructor covers each return.
  struct TComScope {
    bool Started;
    ~TComScope() {
      if (Started) CoUninitialize();
    }
  } scope{SUCCEEDED(com)};

  const std::wstring caption = Utf8ToWide(title);
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = caption.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (chosen == nullptr) return false;
  wchar_t path[MAX_PATH + 1] = {};
  const BOOL named = SHGetPathFromIDListW(chosen, path);
  CoTaskMemFree(chosen);
  if (!named || path[0] == L'\0') return false;
  const std::string ansi = WideToAnsi(path);
  // A character the code page lacks comes back changed from the round trip, so the comparison
  // fails.
  if (AnsiToWide(ansi) != path) return false;
  folder = ansi;
  return true;
}
