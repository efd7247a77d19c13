/*
 * Turns a window size and the shared button sizes into rectangles for the pages, list items and
 * overlay frames, touching no control itself. FillButtonLayout must have filled the button record
 * first, since ArrangeControls and the frame functions take the button widths and heights from it.
 * ArrangeControls then derives the page control from the window and the pages from the page
 * control, calling ClockLayoutObjects, NumPadRect and LoginListItemObjects for parts whose numbers
 * it needs. The label bands it answers are meant for ArrangeLabels, which stacks texts within
 * them. Apart from the shared button record and two constant item tables, the functions keep no
 * state, so equal input gives equal places.
 */
#include "app/Layout.h"

#include <algorithm>
#include <map>

namespace tidora {

// Heights are fixed per mode and only the widths follow the window. At the portrait width of 448
// the main button becomes 448 / 1.5 = 298.67 wide with Left 74.67.
void FillButtonLayout(TButtonLayout& ALayout, float AWindowWidth, bool APortrait) {
  const auto fill = [AWindowWidth](TButtonSize& ASize, float AHeight, float ADivisor) {
    ASize.Height = AHeight;
    ASize.Width = AWindowWidth / ADivisor;
    ASize.Left = (AWindowWidth - ASize.Width) / 2;
    ASize.Top = 0;
  };
  if (APortrait) {
    fill(ALayout.MainButton, 58, 1.5f);
    fill(ALayout.SmallButton, 52, 3);
    fill(ALayout.EditField, 35, 1.5f);
  } else {
    fill(ALayout.MainButton, 70, 3.5f);
    fill(ALayout.SmallButton, 52, 6);
    fill(ALayout.EditField, 45, 3.5f);
  }
}

// The record is created at the first call with every size 0, so it needs FillButtonLayout before
// anything is placed by it. The reference stays valid and can be written through; TArrangeInput
// holds a copy, which a later refill does not reach.
TButtonLayout& ButtonLayout() {
  static TButtonLayout layout;
  return layout;
}

// One landscape direction is enough, even when portrait is allowed too. An empty set gives
// portrait.
TMyScreenOrientation OrientationFromSetting(TScreenOrientations AAllowed) {
  if (AAllowed.Contains(TScreenOrientation::Landscape) ||
      AAllowed.Contains(TScreenOrientation::InvertedLandscape))
    return TMyScreenOrientation::soLandscape;
  return TMyScreenOrientation::soPortrait;
}

// These are the fixed starting sizes of a mode. ArrangeControls works from the client size it is
// handed instead, so the two agree only while the window has this size.
TOrientationSize OrientationSize(TMyScreenOrientation AOrientation) {
  TOrientationSize result;
  const bool portrait = AOrientation == TMyScreenOrientation::soPortrait;
  result.Window = portrait ? kPortraitWindow : kLandscapeWindow;
  result.Header = {0, 0, result.Window.Width, kHeaderHeight};
  result.TabControlPos = {0, kHeaderHeight + 1};
  result.NumPad = !portrait;
  return result;
}

namespace {

// Three edits and a button, each centred across the layout, stacked from the middle down.
void PlaceLoginFields(TArrangement& AResult, const TButtonLayout& AButtons) {
  const TRectF& layout = AResult.LoginFields;
  const TButtonSize& edit = AButtons.EditField;
  const TButtonSize& main = AButtons.MainButton;
  // The stack is four edit heights and a button high: each edit is followed by a gap of its own
  // height. In portrait, with a layout 610 high, that is 4 * 35 + 58 = 198, so the edits start at
  // 206 and 276 and the button at 346, leaving 206 below it.
  const float userY = (layout.Height - 4 * edit.Height - main.Height) / 2;
  const float passwordY = userY + 2 * edit.Height;
  const float loginY = passwordY + 2 * edit.Height;
  // Adding the layout's own X and Y gives places in the page, not in the login layout. In
  // landscape the layout does not start at 0, 0, so the difference shows there.
  const auto centred = [&layout](const TButtonSize& ASize, float AY) {
    return TRectF{layout.X + (layout.Width - ASize.Width) / 2,
                  layout.Y + AY,
                  ASize.Width,
                  ASize.Height};
  };
  AResult.EditUserName = centred(edit, userY);
  AResult.EditPassword = centred(edit, passwordY);
  AResult.BtnLogin = centred(main, loginY);
}

}  // namespace

// The order of the steps matters: the page control comes first, the orientation branch sets the
// login layout and the lists, and only then can PlaceLoginFields and the search box use them.
// Sizes are not held above zero here, except the landscape banner's height, so the window must be
// large enough for the fixed parts.
TArrangement ArrangeControls(const TArrangeInput& AInput) {
  const TDesignSizes& design = AInput.Design;
  const TButtonLayout& buttons = AInput.Buttons;
  TArrangement result;
  result.MenuTop = design.MenuTop;

  const float windowWidth = AInput.Window.Width;
  result.Header = {0, 0, windowWidth, design.HeaderHeight};
  result.BackButton = {0,
                       (design.HeaderHeight - design.BackButton.Height) / 2,
                       design.BackButton.Width,
                       design.BackButton.Height};
  result.MenuButton = {windowWidth - design.MenuButton.Width,
                       (design.HeaderHeight - design.MenuButton.Height) / 2,
                       design.MenuButton.Width,
                       design.MenuButton.Height};
  result.UserNameLabel = {design.BackButton.Width,
                          0,
                          windowWidth - design.BackButton.Width - design.MenuButton.Width,
                          design.HeaderHeight};
  // A portrait window of 448 x 725 gives a page control of 433 x 610 at y 71.
  result.TabControl = {0,
                       design.HeaderHeight + 1,
                       windowWidth - 15,
                       AInput.Window.Height - design.HeaderHeight - 45};

  // The page control's client area: its size less its border.
  const float tabWidth = result.TabControl.Width;
  const float tabHeight = result.TabControl.Height;
  // Some places below use the client size w and h, others the full tabWidth and tabHeight. They
  // differ by 2, so exchanging one for the other shifts controls slightly.
  const float w = tabWidth - 2;
  const float h = tabHeight - 2;

  result.Banner = {1, h - design.BannerHeight - 3, w - 4, design.BannerHeight};

  // Home page: the work-type caption on top, the information labels, the two clock layouts,
  // the green worker and the start-button frame filling what is left at the bottom.
  const float captionHeight = design.HomeWorkTypeLabelHeight;
  result.HomeWorkTypeLabel = {0, 0, tabWidth - design.RefreshIcon.Width - 16, captionHeight};
  result.RefreshIcon = {tabWidth - design.RefreshIcon.Width - 8,
                        (captionHeight - design.RefreshIcon.Height) / 2,
                        design.RefreshIcon.Width,
                        design.RefreshIcon.Height};
  result.HomeInfoScreen = {0, 0, tabWidth, h * 0.3f};
  const float clockHeight = h * 0.17f;
  result.HomeClockStart = {0,
                           result.HomeInfoScreen.Height + (captionHeight + 10) + 1,
                           tabWidth,
                           clockHeight};
  // This adds up to the start clock's bottom edge, so the end clock follows it without a gap. With
  // h = 608 the start clock stands at 223.4, is 103.36 high, and the end clock begins at 326.76.
  result.HomeClockEnd = {
      0,
      result.HomeClockStart.Height + result.HomeInfoScreen.Height + captionHeight + 10 + 1,
      tabWidth,
      clockHeight};
  result.WorkerGreen = {(w - design.WorkerIcon.Width) / 2,
                        result.HomeClockEnd.Y + 10,
                        design.WorkerIcon.Width,
                        design.WorkerIcon.Height};
  // What is left for the frame comes to 0.36 * h - 40 with the designed caption height of 30. For
  // h = 608 that is 178.88, and the frame starts at 429.12 and ends exactly at h.
  const float framesHeight = h - captionHeight - result.HomeInfoScreen.Height -
                             result.HomeClockStart.Height - result.HomeClockEnd.Height - 10;
  result.HomeButtonsFrame = {0, h - framesHeight, w, framesHeight};
  const TClockObjects startClock = ClockLayoutObjects({tabWidth, clockHeight});
  // Both limits are converted from the page into the info layout by taking off its Y. The bottom
  // is the clock's dotted line, which lies below the info layout's own edge: in portrait the band
  // runs from 30 to 225.4 while the layout is 182.4 high.
  result.HomeInfoLabels = {result.HomeWorkTypeLabel.Bottom() - result.HomeInfoScreen.Y,
                           result.HomeClockStart.Y + startClock.Line.Y - result.HomeInfoScreen.Y};

  if (AInput.Orientation == TMyScreenOrientation::soPortrait) {
    result.LoginFields = {0, 0, tabWidth, tabHeight};
    result.ListWorkType = result.ListWorkNo = result.ListWorkGroup = {0, 0, tabWidth, tabHeight};
  } else {
    // The keypad is placed before the banner and the login layout because both depend on it.
    // NumPad stays empty in portrait.
    result.NumPad = NumPadRect({tabWidth, tabHeight}, design.NumPad);
    // The keypad keeps its place; the banner below it gives up height so the two do not meet.
    const float bannerBottom = h - 3;
    // In a 1366 x 746 window the keypad ends at 541.5 and the banner's bottom is 626, so 626 -
    // 541.5 - 6 leaves 78.5 of the designed 100. With no room at all the height becomes 0 rather
    // than negative.
    const float bannerHeight = std::max(
        0.0f,
        std::min(design.BannerHeight, bannerBottom - result.NumPad->Bottom() - design.BannerGap));
    result.Banner = {1, bannerBottom - bannerHeight, w - 4, bannerHeight};
    // The layout takes the keypad's size and is centred on the left quarter line of the page. It
    // is centred in the height the banner leaves, so it needs the reduced banner height from
    // above.
    result.LoginFields = {tabWidth / 4 - design.NumPad.Width / 2,
                          (tabHeight - design.NumPad.Height - bannerHeight) / 2,
                          design.NumPad.Width,
                          design.NumPad.Height};
    // Half as wide as the page and centred; they keep the height they filled, less the point
    // they moved down.
    const float listWidth = tabWidth / 2;
    result.ListWorkType = result.ListWorkNo =
        result.ListWorkGroup = {tabWidth / 2 - listWidth / 2, 1, listWidth, tabHeight - 1};
  }
  PlaceLoginFields(result, buttons);
  // The width follows the work list, which is the full page in portrait and half of it in
  // landscape, so this has to come after the branch.
  result.SearchBox = {0, 0, result.ListWorkNo.Width - 33, design.SearchBoxHeight};

  result.CommitInfoScreen = {0, 0, tabWidth, tabHeight * 0.6f};
  result.CommitClock = {0, result.CommitInfoScreen.Height + 8, tabWidth, tabHeight * 0.15f};
  const float commitButtonWidth = tabWidth / 3;
  result.CommitButtonLayout = {(tabWidth - commitButtonWidth) / 2,
                               result.CommitClock.Y + result.CommitClock.Height + 8,
                               commitButtonWidth,
                               tabHeight * 0.2f};
  // The clock objects are computed only for the top of the time, which limits the labels. Without
  // the caption that is 4 below the clock layout's top, so in portrait the band ends at 374 + 4 =
  // 378.
  const TClockObjects commitClock =
      ClockLayoutObjects({tabWidth, result.CommitClock.Height}, /*ACaption=*/false);
  result.CommitInfoLabels = {
      0,
      result.CommitClock.Y + commitClock.Clock.Y - result.CommitInfoScreen.Y};
  const TRectF& commitLayout = result.CommitButtonLayout;
  // The button is centred on its layout but may be wider than it. In portrait the layout is 144.33
  // wide and the button 298.67, so the button starts at 67.17, left of the layout's 144.33.
  result.BtnCommitSelection = {
      commitLayout.X + (commitLayout.Width - buttons.MainButton.Width) / 2,
      commitLayout.Y + (commitLayout.Height - buttons.MainButton.Height) / 2,
      buttons.MainButton.Width,
      buttons.MainButton.Height};

  // The date panel stands below the list, which takes the page from its top.
  const float panelHeight = design.DatePanelHeight;
  result.DatePanel = {0, tabHeight - panelHeight, tabWidth, panelHeight};
  // Two dates of 40 percent each and the gaps leave the rest to the search button. At a page width
  // of 433 the button starts at 361.4 and ends at 409.4.
  const float dateWidth = tabWidth * 0.4f;
  result.DateEditFrom = {5, 0, dateWidth, panelHeight};
  result.DateEditTo = {dateWidth + 10, 0, dateWidth, panelHeight};
  result.BtnSelectedDateExecute = {dateWidth + dateWidth + 15,
                                   0,
                                   design.DateSearchButtonWidth,
                                   panelHeight};
  result.ListLoginList = {0, 0, tabWidth, tabHeight - panelHeight};
  result.LoginListItem = LoginListItemObjects(tabWidth);
  return result;
}

// The list is built once and lives until the program ends, so callers may keep the reference.
// Entries with font size 0 and an empty rectangle carry data for the row and take no space.
const std::vector<TItemObject>& WorkNoItemObjects() {
  static const std::vector<TItemObject> objects = {
      {"WorkInfoHeader", 11, {0, 4, 69, 16}, true, false},
      {"WorkNoAndName", 20, {72, 0, 335, 26}, false, false},
      {"CustomerInfoHeader", 11, {0, 27, 69, 16}, true, false},
      {"CustomerID", 15, {72, 27, 335, 22}, false, false},
      {"RemarksHeader", 11, {0, 50, 70, 16}, true, false},
      {"Remarks", 13, {73, 50, 334, 36}, false, true},
      {"WorkType", 0, {}, false, false},
      {"WorkNo", 0, {}, false, false},
  };
  return objects;
}

const std::vector<TItemObject>& WorkGroupItemObjects() {
  static const std::vector<TItemObject> objects = {
      {"WorkInfoHeader", 11, {0, 4, 68, 16}, true, false},
      {"WorkGroupName", 20, {72, 0, 334, 26}, false, false},
      {"RemarksHeader", 11, {0, 27, 70, 16}, true, false},
      {"Description", 13, {72, 27, 335, 33}, false, true},
      {"WorkGroup", 0, {}, false, false},
      {"WorkType", 0, {}, false, false},
      {"WorkNo", 0, {}, false, false},
      {"ParentGroup", 0, {}, false, false},
      {"ChildCount", 0, {}, false, false},
      {"DataAreaID", 0, {}, false, false},
  };
  return objects;
}

// Only the work number and the remark stretch with the width, from 65 to the right edge; at 433
// they are 368 wide. The date and group columns are fixed and reach to 350.
std::vector<TItemObject> LoginListItemObjects(float AWidth) {
  // Captions 16 high in font 11, values 20 high in font 13; the remark takes two lines.
  return {
      {"DateHeader", 11, {0, 0, 60, 16}, true, false},
      {"DateFrom", 13, {65, 0, 140, 20}, false, false},
      {"DateTo", 13, {210, 0, 140, 20}, false, false},
      {"WorkInfoHeader", 11, {0, 22, 60, 16}, true, false},
      {"WorkNo", 13, {65, 22, AWidth - 65, 20}, false, false},
      {"MainGroup", 13, {65, 41, 140, 20}, false, false},
      {"SubGroup", 13, {210, 41, 140, 20}, false, false},
      {"RemarksHeader", 11, {0, 68, 60, 16}, true, false},
      {"Remarks", 13, {65, 66, AWidth - 65, 36}, false, true},
  };
}

// ArrangeControls also reads the Y of the line and of the time from here to limit the information
// labels, so moving either one moves those bands too.
TClockObjects ClockLayoutObjects(TSizeF ALayout, bool ACaption) {
  TClockObjects result;
  if (!ACaption) {
    result.Clock = {0, 4, ALayout.Width, 42};
    result.Date = {0, 48, ALayout.Width, 30};
    return result;
  }
  result.Line = {20, 2, ALayout.Width - 40, 1};
  result.Caption = {0, 6, ALayout.Width, 18};
  result.Clock = {0, 24, ALayout.Width, 40};
  result.Date = {0, 64, ALayout.Width, 28};
  return result;
}

namespace {

// Shrinks and leaves out labels of AOrder (tag order) until the stack's height fits AHeight;
// answers the stack's height. AHeights holds each label's height and is lowered in place.
float FitStack(const std::vector<TArrangeLabel>& ALabels,
               const std::vector<std::size_t>& AOrder,
               float AHeight,
               std::vector<float>& AHeights,
               std::vector<bool>& AIncluded) {
  // The order in which labels give way: highest rank first, of one rank the lowest standing.
  std::vector<std::size_t> giving(AOrder.size());
  // These are positions in AOrder, not indexes into ALabels. AHeights and AIncluded are addressed
  // by the same positions, while a label itself is reached through AOrder.
  for (std::size_t i = 0; i < giving.size(); ++i) giving[i] = i;
  std::stable_sort(giving.begin(), giving.end(), [&](std::size_t AA, std::size_t AB) {
    const TArrangeLabel& a = ALabels[AOrder[AA]];
    const TArrangeLabel& b = ALabels[AOrder[AB]];
    if (a.ShrinkRank != b.ShrinkRank) return a.ShrinkRank > b.ShrinkRank;
    return AA > AB;
  });
  // A label's margin counts only when another included label follows it, so the last margin is not
  // part of the height. Labels left out add neither height nor margin. Two labels of 30 with
  // margins of 5 make 65.
  const auto total = [&] {
    float sum = 0;
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < AOrder.size(); ++i) {
      if (!AIncluded[i]) continue;
      if (previous) sum += ALabels[AOrder[*previous]].MarginTop;
      sum += AHeights[i];
      previous = i;
    }
    return sum;
  };
  for (std::size_t i : giving) {
    // The excess is measured anew for each label because the ones before it may already have given
    // up part. For a band of 90 and two labels of 60 without margins, equal in rank and with a
    // least height of 20, the lower one shrinks to 30 and the upper one keeps 60.
    const float excess = total() - AHeight;
    if (excess <= 0) break;
    const TArrangeLabel& label = ALabels[AOrder[i]];
    // A least height larger than the label's own height must not make it grow, so the smaller of
    // the two counts.
    const float least =
        label.MinHeight > 0 ? std::min(label.MinHeight, label.Height) : label.Height;
    AHeights[i] = std::max(least, AHeights[i] - excess);
  }
  // Shrinking comes first, and labels go only when that was not enough. Those that remain keep
  // their lowered heights, even if a dropped label frees more room than was needed.
  for (std::size_t i : giving) {
    if (total() <= AHeight) break;
    AIncluded[i] = false;
  }
  return total();
}

}  // namespace

TLabelArrangement ArrangeLabels(TSizeF ALayout,
                                const std::vector<TArrangeLabel>& ALabels,
                                std::optional<TSizeF> ATag2Icon,
                                std::optional<TLabelBand> ABand) {
  TLabelArrangement result;
  // The map both sorts by tag and settles duplicates: a later label with the same tag replaces the
  // earlier index. The replaced label is not reported in LeftOut.
  std::map<std::int32_t, std::size_t> byTag;
  for (std::size_t i = 0; i < ALabels.size(); ++i)
    if (ALabels[i].HasText) byTag[ALabels[i].Tag] = i;
  // Leaving here also keeps the division by the number of labels below from dividing by zero.
  if (byTag.empty()) return result;

  std::vector<std::size_t> order;
  std::vector<float> heights;
  for (const auto& [tag, index] : byTag) {
    order.push_back(index);
    heights.push_back(ALabels[index].Height);
  }
  std::vector<bool> included(order.size(), true);
  // The number includes labels that the band may still leave out, so dropping one does not change
  // the preferred start.
  const float step = ALayout.Height / static_cast<float>(byTag.size());
  float y = step;
  if (ABand) {
    const float stack = FitStack(ALabels, order, ABand->Bottom - ABand->Top, heights, included);
    // The band's top wins over its bottom. In a layout 182.4 high with a band from 30 to 225.4,
    // three labels of 60 without margins would start at 60.8 and end at 240.8; they start at 45.4
    // instead and end at the band's bottom.
    y = std::max(ABand->Top, std::min(step, ABand->Bottom - stack));
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t index = order[i];
    if (!included[i]) {
      result.LeftOut.push_back(index);
      continue;
    }
    const TArrangeLabel& label = ALabels[index];
    const TRectF rect{0, y, ALayout.Width, heights[i]};
    result.Labels.push_back({index, rect});
    // A left-out label never gets here, so its icon stays empty as well. The icon is placed from
    // the label's final position: with an icon 80 high, a label at 120 puts it at 20.
    if (label.Tag == 2 && ATag2Icon)
      result.Tag2Icon = TRectF{(ALayout.Width - ATag2Icon->Width) / 2,
                               rect.Y - ATag2Icon->Height - 20,
                               ATag2Icon->Width,
                               ATag2Icon->Height};
    // MarginTop is used as the space after this label, just as FitStack counts it. The two must
    // stay alike, or the stack would no longer end where the band calculation expects.
    y = rect.Y + rect.Height + label.MarginTop;
  }
  return result;
}

// The opener follows the frame's height and the start button does not, so a lower frame brings
// them closer. In a portrait frame 178.88 high the start button covers 30 to 88 and the opener
// begins at 126.88.
THomeButtonsPlaces HomeButtonsPlaces(TSizeF AFrame,
                                     const TButtonLayout& AButtons,
                                     float AStartButtonTop) {
  const TButtonSize& main = AButtons.MainButton;
  const TButtonSize& small = AButtons.SmallButton;
  return {
      {(AFrame.Width - main.Width) / 2, AStartButtonTop, main.Width, main.Height},
      {(AFrame.Width - small.Width) / 2, AFrame.Height - small.Height, small.Width, small.Height}};
}

// Four main button heights make 232 in portrait, so in a page control 610 high the menu starts at
// 378.
TRectF ExtraButtonsMenuRect(TSizeF AParent, const TButtonLayout& AButtons) {
  const float height = 4 * AButtons.MainButton.Height;
  return {0, AParent.Height - height, AParent.Width - 2, height};
}

TExtraButtonsPlaces ExtraButtonsPlaces(TSizeF AFrame, const TButtonLayout& AButtons) {
  const TButtonSize& main = AButtons.MainButton;
  const TButtonSize& small = AButtons.SmallButton;
  TExtraButtonsPlaces result;
  result.HideButton = {(AFrame.Width - small.Width) / 2, 0, small.Width, small.Height};
  result.Panel = {0, small.Height, AFrame.Width, AFrame.Height - small.Height};
  result.LineTop = {0, small.Height, AFrame.Width, 3};
  const float x = (AFrame.Width - main.Width) / 2;
  // A fifth of the free height stands above the first button and below the second, and three
  // fifths less one button height between them. In portrait the panel is 180 high: the buttons
  // start at 24.4 and 97.6, with 15.2 between. They stay apart only while the panel is higher than
  // 8/3 of a main button.
  const float fifth = (result.Panel.Height - main.Height) / 5;
  result.MakeRemark = {x, fifth, main.Width, main.Height};
  result.ChangeWork = {x, fifth * 4, main.Width, main.Height};
  return result;
}

TRemarksPlaces RemarksPlaces(TSizeF AFrame, const TButtonLayout& AButtons) {
  const TButtonSize& main = AButtons.MainButton;
  const TButtonSize& small = AButtons.SmallButton;
  const float width = AFrame.Width;
  TRemarksPlaces result;
  // The frame is taller than the page control it covers (which clips it): the buttons stand
  // high enough to stay on it in both modes.
  result.GroupBox = {10, 10, width - 20, 160};
  result.Memo = {15, 180, width - 30, 150};
  result.ButtonsLayout = {0, 340, width, 250};
  result.KeyboardButton = {(width - small.Width) / 2, 0, small.Width, small.Height};
  // The position comes from the whole frame's height, although it is used inside the buttons
  // layout. For a frame 656 high and a button of 58 it is 119.6, which is 459.6 in the panel.
  result.SaveButton = {(width - main.Width) / 2,
                       (AFrame.Height - main.Height) / 5,
                       main.Width,
                       main.Height};
  return result;
}

// The keypad's left edge lies two thirds of its width before the three-quarter line, so it stands
// left of being centred there. Taking 48 off the free height raises it by 24.
TRectF NumPadRect(TSizeF AParent, TSizeF ANumPad) {
  return {AParent.Width / 4 * 3 - ANumPad.Width / 1.5f,
          (AParent.Height - ANumPad.Height - 48) / 2,
          ANumPad.Width,
          ANumPad.Height};
}

std::vector<TNumPadKey> NumPadKeys(TSizeF ANumPad) {
  const float cellWidth = ANumPad.Width / 4;
  const float cellHeight = ANumPad.Height / 4;
  // Each key keeps 5 free on every side of its cells, so neighbours are 10 apart. A key over
  // several cells also covers the gaps between them: with cells of 125, Enter is 115 x 240 and the
  // zero 240 x 115.
  const auto cell = [&](int ARow, int AColumn, int ARows = 1, int AColumns = 1) {
    constexpr float kMargin = 5;
    return TRectF{static_cast<float>(AColumn) * cellWidth + kMargin,
                  static_cast<float>(ARow) * cellHeight + kMargin,
                  static_cast<float>(AColumns) * cellWidth - 2 * kMargin,
                  static_cast<float>(ARows) * cellHeight - 2 * kMargin};
  };
  // A digit key has its digit as Tag; the other two use -1 and 13, which no digit can have. The
  // cell below the back key and the one right of the zero stay empty.
  return {
      {"btnNum7", "7", 7, 40, cell(0, 0)},
      {"btnNum8", "8", 8, 40, cell(0, 1)},
      {"btnNum9", "9", 9, 40, cell(0, 2)},
      {"btnNumBack", "<-", -1, 40, cell(0, 3)},
      {"btnNum4", "4", 4, 40, cell(1, 0)},
      {"btnNum5", "5", 5, 40, cell(1, 1)},
      {"btnNum6", "6", 6, 40, cell(1, 2)},
      {"btnNum1", "1", 1, 40, cell(2, 0)},
      {"btnNum2", "2", 2, 40, cell(2, 1)},
      {"btnNum3", "3", 3, 40, cell(2, 2)},
      {"btnNumEnter", "Enter", 13, 25, cell(2, 3, 2, 1)},
      {"btnNum0", "0", 0, 40, cell(3, 0, 1, 2)},
  };
}

}  // namespace tidora
