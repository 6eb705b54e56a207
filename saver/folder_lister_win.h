#pragma once
// Lists the folder entries of the saver's lists on threads of their own, one per folder, so that the window
// never waits for a disk: a large folder is listed while the first movie starts, and a folder on a share that
// does not answer holds up only its own thread (the window gives up on it, folder_expansion.h). Each finished
// listing is posted to the window as a message whose lParam the window hands to Take.

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "app/org_unit.h"

// One folder's files, in the order they will play.
struct TFolderListed {
  int List = 0;        // the tag given to List
  std::string Folder;  // the entry as the list holds it
  TStrings Files;      // empty: the folder could not be read or holds nothing the list plays
};

class TFolderLister {
 public:
  // Results go to window as message.
  TFolderLister(HWND window, UINT message) : FWindow(window), FMessage(message) {}
  // Listings still running are told to stop and post nothing; their threads end on their own.
  ~TFolderLister();
  TFolderLister(const TFolderLister&) = delete;
  TFolderLister& operator=(const TFolderLister&) = delete;

  // Starts listing the folder entry for the files the patterns name. False when no thread could be started
  // (the entry then fails at once, like a folder that cannot be read).
  bool List(int list, const std::string& folder, std::string_view patterns);

  // The result a posted message carries; the caller owns it.
  static std::unique_ptr<TFolderListed> Take(LPARAM lParam) {
    return std::unique_ptr<TFolderListed>(reinterpret_cast<TFolderListed*>(lParam));
  }

 private:
  HWND FWindow;
  UINT FMessage;
  std::shared_ptr<std::atomic<bool>> FStop = std::make_shared<std::atomic<bool>>(false);
};
