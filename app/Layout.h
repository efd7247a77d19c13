#pragma once
// The window's geometry as numbers: the shared button sizes, the two layout modes, the
// proportional arrangement of every page, the stacking of information labels and the places of
// the overlay frames. Everything is in float, in the window's own units, and is rounded only
// where a toolkit applies it, so fractional sizes (a button 298.67 wide) add up as computed.
//
// Rectangles are relative to the parent named at each one; the pages fill the page control at
// 0, 0, so a page's coordinates are the page control's.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Settings.h"

namespace tidora {

enum class TMyScreenOrientation : std::uint8_t { soLandscape = 0, soPortrait = 1 };

struct TPointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TSizeF {
  float Width = 0;
  float Height = 0;
  friend bool operator==(const TSizeF&, const TSizeF&) = default;
};

struct TRectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  constexpr float Right() const { return X + Width; }
  constexpr float Bottom() const { return Y + Height; }
  constexpr TRectF Translated(float ADx, float ADy) const {
    return {X + ADx, Y + ADy, Width, Height};
  }
  friend bool operator==(const TRectF&, const TRectF&) = default;
};

// ---- The shared button sizes ------------------------------------------------------------------

struct TButtonSize {
  float Height = 0;
  float Width = 0;
  float Left = 0;  // (window width - Width) / 2; the arranging code centres in the parent instead
  float Top = 0;
};

struct TButtonLayout {
  TButtonSize MainButton;   // start, login, commit, remark save, the extra menu's buttons
  TButtonSize SmallButton;  // extra-menu opener and hide button, remark keyboard button
  TButtonSize EditField;    // the login edits
};

// Fills ALayout from the window's width for the mode: portrait main 58 x W / 1.5, small
// 52 x W / 3, edit 35 x W / 1.5; landscape main 70 x W / 3.5, small 52 x W / 6, edit 45 x W / 3.5.
void FillButtonLayout(TButtonLayout& ALayout, float AWindowWidth, bool APortrait);

// The one record the window and its frames share; rewritten whenever a mode is applied. Only
// the user-interface thread touches it.
TButtonLayout& ButtonLayout();

// ---- Layout modes ------------------------------------------------------------------------------

inline constexpr TSizeF kPortraitWindow{448, 725};
inline constexpr TSizeF kLandscapeWindow{1366, 746};
inline constexpr float kHeaderHeight = 70;

// Landscape when the allowed set holds Landscape or InvertedLandscape, otherwise portrait.
TMyScreenOrientation OrientationFromSetting(TScreenOrientations AAllowed);

// The window's size, the header and the page control's position in a mode.
struct TOrientationSize {
  TSizeF Window;
  TRectF Header;          // 0, 0, window width x 70
  TPointF TabControlPos;  // 0, header height + 1
  bool NumPad = false;    // the keypad frame exists (landscape)
};
TOrientationSize OrientationSize(TMyScreenOrientation AOrientation);

// ---- Sizes the window's design gives its controls -------------------------------------------

struct TDesignSizes {
  float HeaderHeight = kHeaderHeight;
  TSizeF BackButton{48, 50};
  TSizeF MenuButton{48, 50};
  float MenuTop = 74;
  float MenuOpenWidth = 220;
  float MenuButtonHeight = 48;  // with 1 above and 1 below
  float HomeWorkTypeLabelHeight = 30;
  TSizeF RefreshIcon{24, 24};
  float BannerHeight = 100;
  float BannerGap = 6;  // between the landscape keypad and the banner
  TSizeF WorkerIcon{80, 80};
  float InfoLabelHeight = 30;
  float DatePanelHeight = 50;
  float DateSearchButtonWidth = 48;
  float SearchBoxHeight = 40;
  TSizeF NumPad{500, 500};
  TSizeF HomeButtonsFrame{395, 168};
  float StartButtonTop = 30;
  TSizeF ExtraButtonsFrame{372, 240};
  TSizeF RemarksFrame{416, 656};
};

inline constexpr TDesignSizes kDesign{};

// The part of a layout its labels keep to, in the layout: none stands above Top or reaches
// below Bottom.
struct TLabelBand {
  float Top = 0;
  float Bottom = 0;
  friend bool operator==(const TLabelBand&, const TLabelBand&) = default;
};

// ---- The proportional arrangement of the pages ----------------------------------------------

struct TArrangeInput {
  TMyScreenOrientation Orientation = TMyScreenOrientation::soPortrait;
  TSizeF Window;          // the window's client size now
  TButtonLayout Buttons;  // ButtonLayout as the mode filled it
  TDesignSizes Design = kDesign;
};

// One drawing object of a list item: offsets from the item's top left.
struct TItemObject {
  std::string Name;
  float FontSize = 0;  // 0: a hidden data value, not drawn
  TRectF Rect;
  bool Header = false;  // the aquamarine captions
  bool WordWrap = false;
};

struct TArrangement {
  // The slide-in menu: hidden, width 0, at this top.
  float MenuTop = 0;
  TRectF Header;      // in the window
  TRectF TabControl;  // in the window
  // Page header: the back button, the name label and the menu button.
  TRectF BackButton;
  TRectF UserNameLabel;
  TRectF MenuButton;

  // Login page.
  TRectF Banner;
  TRectF LoginFields;
  TRectF EditUserName;
  TRectF EditPassword;
  TRectF BtnLogin;
  std::optional<TRectF> NumPad;  // landscape only

  // Home page.
  TRectF HomeWorkTypeLabel;
  TRectF RefreshIcon;
  TRectF HomeInfoScreen;
  TRectF HomeClockStart;
  TRectF HomeClockEnd;
  TRectF WorkerGreen;
  TRectF HomeButtonsFrame;
  // Where the information labels may stand, in the info layout: below the work-type caption,
  // above the start clock's dotted line.
  TLabelBand HomeInfoLabels;

  // The three selection lists, each on its own page, and the work list's search box (in the
  // list).
  TRectF ListWorkType;
  TRectF ListWorkNo;
  TRectF ListWorkGroup;
  TRectF SearchBox;

  // Commit page; the commit button is in the page (its layout does not clip it).
  TRectF CommitInfoScreen;
  TRectF CommitClock;
  TRectF CommitButtonLayout;
  TRectF BtnCommitSelection;
  // In the commit info layout: above the clock.
  TLabelBand CommitInfoLabels;

  // Clocking-list page; the date edits and the search button are in the date panel.
  TRectF DatePanel;
  TRectF DateEditFrom;
  TRectF DateEditTo;
  TRectF BtnSelectedDateExecute;
  TRectF ListLoginList;
  std::vector<TItemObject> LoginListItem;
};

TArrangement ArrangeControls(const TArrangeInput& AInput);

// The fixed item layouts of the work list and the work-group list, and the clocking list's
// (whose widths follow the page control's width AWidth).
const std::vector<TItemObject>& WorkNoItemObjects();
const std::vector<TItemObject>& WorkGroupItemObjects();
std::vector<TItemObject> LoginListItemObjects(float AWidth);

// Inside a clock layout, centred across it: the home page's start and end layouts have a
// dotted line and a caption above the time and the date; the commit page's has neither (its
// line and caption stay empty).
struct TClockObjects {
  TRectF Line;
  TRectF Caption;
  TRectF Clock;
  TRectF Date;
};
TClockObjects ClockLayoutObjects(TSizeF ALayout, bool ACaption = true);

// ---- Stacking information labels -------------------------------------------------------------

struct TArrangeLabel {
  std::int32_t Tag = 0;
  bool HasText = false;
  float Height = 0;  // what its text needs
  float MarginTop = 0;
  // What it may shrink to when the band is short (one line; 0: it keeps Height), and how soon:
  // the highest rank shrinks first, and of one rank the label stacked lowest.
  float MinHeight = 0;
  std::int32_t ShrinkRank = 0;
};

struct TLabelPlace {
  std::size_t Index = 0;  // into the labels handed in
  TRectF Rect;            // in the layout
};

struct TLabelArrangement {
  std::vector<TLabelPlace> Labels;  // in tag order
  // Labels with text that even at their least height found no room: not placed.
  std::vector<std::size_t> LeftOut;
  // The icon placed over the label with tag 2, when one was asked for and that label is placed.
  std::optional<TRectF> Tag2Icon;
};

// The labels with text, in tag order (of two with one tag the later one counts), stacked from
// y = layout height / their number, each below the previous one plus that one's top margin,
// as wide as the layout. None with text: nothing is placed. ATag2Icon: the size of the icon
// that stands centred 20 above the label with tag 2 (the home page's red worker).
// ABand: when the stack would pass its bottom it starts higher, down to the band's top; when it
// still does not fit, labels shrink in rank order, and those that fit not even so are left out.
TLabelArrangement ArrangeLabels(TSizeF ALayout,
                                const std::vector<TArrangeLabel>& ALabels,
                                std::optional<TSizeF> ATag2Icon = std::nullopt,
                                std::optional<TLabelBand> ABand = std::nullopt);

// ---- The overlay frames ---------------------------------------------------------------------

// The start-button frame of width AFrame.Width: the start button keeps its top, the extra-menu
// opener stands on the bottom edge.
struct THomeButtonsPlaces {
  TRectF StartButton;
  TRectF ExtraButton;
};
THomeButtonsPlaces HomeButtonsPlaces(TSizeF AFrame,
                                     const TButtonLayout& AButtons,
                                     float AStartButtonTop = kDesign.StartButtonTop);

// The extra-button menu on the bottom of its parent (the page control), and its inner parts.
TRectF ExtraButtonsMenuRect(TSizeF AParent, const TButtonLayout& AButtons);
struct TExtraButtonsPlaces {
  TRectF HideButton;  // in the frame
  TRectF Panel;       // in the frame
  TRectF LineTop;     // in the frame, 3 thick
  TRectF MakeRemark;  // in the panel
  TRectF ChangeWork;  // in the panel
};
TExtraButtonsPlaces ExtraButtonsPlaces(TSizeF AFrame, const TButtonLayout& AButtons);

// The remark editor: width of the menu it came from, its designed height.
struct TRemarksPlaces {
  TRectF GroupBox;        // in the panel, which fills the frame
  TRectF Memo;            // in the panel
  TRectF ButtonsLayout;   // in the panel
  TRectF SaveButton;      // in the buttons layout
  TRectF KeyboardButton;  // in the buttons layout
};
TRemarksPlaces RemarksPlaces(TSizeF AFrame, const TButtonLayout& AButtons);

// The numeric keypad in the right part of its parent (the page control), and its 4 x 4 grid.
TRectF NumPadRect(TSizeF AParent, TSizeF ANumPad = kDesign.NumPad);
struct TNumPadKey {
  std::string Name;
  std::string Text;
  std::int32_t Tag = 0;
  float FontSize = 40;
  TRectF Rect;  // in the keypad
};
std::vector<TNumPadKey> NumPadKeys(TSizeF ANumPad = kDesign.NumPad);

}  // namespace tidora
