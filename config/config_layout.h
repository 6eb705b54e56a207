#pragma once
// The layouts of the settings dialog, the order-change dialog and the about dialog. Each form binds its own
// handler table to its layout by name (form_builder_win.h).

#include <span>
#include <string_view>

#include "config/form_layout.h"

const TFormLayout& ConfigFormLayout();
const TFormLayout& DualListDlgLayout();
const TFormLayout& VersionFormLayout();

// What the about dialog shows and hands to the shell.
inline constexpr std::string_view ProductTitle = "Cinelle";
inline constexpr std::string_view VersionText = "Version 2.6.1";
inline constexpr std::string_view RightsNotice = "Copyright © 2024 Cinelle developers";
inline constexpr std::string_view MailAddress = "support@cinelle.example";
inline constexpr std::string_view HomePageAddress = "https://cinelle.example/";
inline constexpr std::string_view MailPrefix = "mailto:";
inline constexpr std::string_view HomePagePrefix = "url:";
