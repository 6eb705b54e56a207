#pragma once
// The standard error box: what the program shows for an exception that escaped a handler, before it goes on.
// The box itself can be replaced (tests record what would have been shown instead of blocking on a dialog).

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

// The caption of the error box and of the program's other message boxes.
inline constexpr const wchar_t* ApplicationTitle = L"Cinelle";

// Receives the message (UTF-16), the caption and the MessageBox style.
using TErrorBox = std::function<void(const std::wstring& text, const std::wstring& caption, UINT style)>;

// Installs a replacement for MessageBoxW (an empty function restores it); returns the previous one.
TErrorBox SetErrorBox(TErrorBox box);

// Shows e.what() (UTF-8) with the application title, OK button and the stop icon, owned by the active window.
void ShowException(const std::exception& e) noexcept;
