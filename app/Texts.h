#pragma once
// The Faroese texts the terminal's code chooses: its messages, the home page's words for each
// state of the work, the captions that follow that state, and the headers of the lists it
// fills. Captions a control keeps for good stand with the control in view/.

#include <string_view>

#include "common/Texts.h"  // kWrongLoginText, which the stand-in server answers as well

namespace tidora {

// ---- messages -------------------------------------------------------------------------------

inline constexpr std::string_view kPostFailedText = "Fekk ikki goymt stempling.";
// Also what a list or the home page shows in place of what the server did not send.
inline constexpr std::string_view kNoServerText = "Fekk ikki samband við servaran";
// A server answered, but with an error in place of what was asked for.
inline constexpr std::string_view kServerErrorText = "Servarin svaraði við feili";
// A remark or a switch refused while the end of the work waits to be posted again; it names the
// start button by its caption in that state (kEndWorkText).
inline constexpr std::string_view kEndPendingText =
    "Arbeiðið er ikki endað. Trýst á \"Enda arbeiði\" aftur.";
// The settings file is there but cannot be read (the file's path follows on a line of its own),
// and the settings could not be saved.
inline constexpr std::string_view kSettingsUnreadableText = "Fekk ikki lisið stillingarnar.";
inline constexpr std::string_view kSettingsNotSavedText = "Fekk ikki goymt stillingarnar.";

// ---- the home page and the captions that follow the work ------------------------------------

inline constexpr std::string_view kWorkEndedText = "Arbeiði liðugt.";
inline constexpr std::string_view kNoWorkText = "Onki arbeiði er ígongd.";
inline constexpr std::string_view kStartWorkText = "Byrja arbeiði";
inline constexpr std::string_view kEndWorkText = "Enda arbeiði";

// ---- list headers -----------------------------------------------------------------------------

inline constexpr std::string_view kLoginListTitle = "Stemplingar";
inline constexpr std::string_view kWorkTypeListTitle = "Arbeiðsslag";
inline constexpr std::string_view kWorkListTitle = "Vel arbeiði";
inline constexpr std::string_view kWorkGroupListTitle = "Vel arbeiðsbólk";
inline constexpr std::string_view kDateHeader = "Dato";
inline constexpr std::string_view kWorkHeader = "Arbeiði";
inline constexpr std::string_view kCustomerHeader = "Kundi";
inline constexpr std::string_view kRemarkHeader = "Viðmerking";
inline constexpr std::string_view kGroupHeader = "Bólkur";
inline constexpr std::string_view kDescriptionHeader = "Lýsing";

}  // namespace tidora
