#pragma once
// The layouts of the settings dialog, the order-change dialog and the about dialog, and the handlers each form
// publishes for its layout to bind by name.

#include <span>
#include <string_view>

#include "config/form_layout.h"

const TFormLayout& ConfigFormLayout();
const TFormLayout& DualListDlgLayout();
const TFormLayout& VersionFormLayout();

std::span<const std::string_view> ConfigFormHandlers();
std::span<const std::string_view> DualListDlgHandlers();
std::span<const std::string_view> VersionFormHandlers();

// What the about dialog shows and hands to the shell.
inline constexpr std::string_view ProductTitle = "Cinelle";
inline constexpr std::string_view VersionText = "Version 2.6.1";
inline constexpr std::string_view RightsNotice = "Copyright © 2024 Cinelle developers";
inline constexpr std::string_view MailAddress = "support@cinelle.example";
inline constexpr std::string_view HomePageAddress = "https://cinelle.example/";
inline constexpr std::string_view MailPrefix = "mailto:";
inline constexpr std::string_view HomePagePrefix = "url:";
