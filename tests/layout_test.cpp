// The window's geometry in float: shared button sizes, the two modes, the page arrangement,
// label stacking and the overlay frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Layout.h"

namespace tidora {
namespace {

// The expected numbers are written with two decimals, for example 298.67 for 448 x 2 / 3 =
// 298.666..., so up to 0.005 of the difference comes from the writing alone.
constexpr float kEps = 0.01f;

// The trace names the control, as a failure inside this helper would otherwise point at the same
// lines for each of them.
void ExpectRect(const TRectF& AActual, TRectF AExpected, const char* AWhat) {
  SCOPED_TRACE(AWhat);
  EXPECT_NEAR(AActual.X, AExpected.X, kEps);
  EXPECT_NEAR(AActual.Y, AExpected.Y, kEps);
  EXPECT_NEAR(AActual.Width, AExpected.Width, kEps);
  EXPECT_NEAR(AActual.Height, AExpected.Height, kEps);
}

// Fills a record of its own and leaves the process-wide ButtonLayout() alone, so the tests don't
// depend on the order they run in.
TButtonLayout Buttons(float AWidth, bool APortrait) {
  TButtonLayout layout;
  FillButtonLayout(layout, AWidth, APortrait);
  return layout;
}

// Window size and button sizes both come from the mode, 448 or 1366 wide, so an arrangement is
// never tested with buttons made for another width.
TArrangement Arrange(TMyScreenOrientation AMode) {
  const TOrientationSize size = OrientationSize(AMode);
  TArrangeInput input;
  input.Orientation = AMode;
  input.Window = size.Window;
  input.Buttons = Buttons(size.Window.Width, AMode == TMyScreenOrientation::soPortrait);
  return ArrangeControls(input);
}

TEST(ButtonLayoutTest, SizesFollowTheWindowWidthInBothModes) {
  struct Case {
    float width;
    bool portrait;
    // The braces below give height, width, left and top, in this order.
    TButtonSize main, small, edit;
  };
  // In portrait the main button takes 2/3 of the width (448 x 2 / 3 = 298.67) and the small one
  // 1/3; in landscape they take 2/7 (1366 x 2 / 7 = 390.29) and 1/6. Left centres each of them:
  // (448 - 298.67) / 2 = 74.67. Edit fields share the main button's width and differ in height.
  const Case cases[] = {
      {448, true, {58, 298.67f, 74.67f, 0}, {52, 149.33f, 149.33f, 0}, {35, 298.67f, 74.67f, 0}},
      {1366,
       false,
       {70, 390.29f, 487.86f, 0},
       {52, 227.67f, 569.17f, 0},
       {45, 390.29f, 487.86f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const TButtonLayout layout = Buttons(c.width, c.portrait);
    const std::pair<TButtonSize, TButtonSize> groups[] = {{layout.MainButton, c.main},
                                                          {layout.SmallButton, c.small},
                                                          {layout.EditField, c.edit}};
    for (const auto& [actual, expected] : groups) {
      EXPECT_NEAR(actual.Height, expected.Height, kEps);
      EXPECT_NEAR(actual.Width, expected.Width, kEps);
      EXPECT_NEAR(actual.Left, expected.Left, kEps);
      EXPECT_EQ(actual.Top, 0);
    }
  }
}

TEST(ButtonLayoutTest, ProcessWideRecordIsOneObject) {
  FillButtonLayout(ButtonLayout(), 448, true);
  EXPECT_NEAR(ButtonLayout().MainButton.Width, 298.67f, kEps);
  // The second fill replaces the first one's sizes, so whoever holds the reference sees the latest
  // mode.
  FillButtonLayout(ButtonLayout(), 1366, false);
  EXPECT_NEAR(ButtonLayout().MainButton.Width, 390.29f, kEps);
  EXPECT_EQ(&ButtonLayout(), &ButtonLayout());
}

TEST(OrientationTest, SettingChoosesLandscapeWhenAnyLandscapeIsAllowed) {
  using O = TScreenOrientation;
  struct Case {
    std::vector<O> allowed;
    TMyScreenOrientation mode;
  };
  // An empty setting falls back to portrait, and one landscape entry is enough to outweigh
  // portrait.
  const Case cases[] = {
      {{}, TMyScreenOrientation::soPortrait},
      {{O::Portrait}, TMyScreenOrientation::soPortrait},
      {{O::InvertedPortrait}, TMyScreenOrientation::soPortrait},
      {{O::Landscape}, TMyScreenOrientation::soLandscape},
      {{O::InvertedLandscape}, TMyScreenOrientation::soLandscape},
      {{O::Portrait, O::Landscape}, TMyScreenOrientation::soLandscape},
  };
  for (const Case& c : cases) {
    TScreenOrientations set;
    for (O o : c.allowed) set.Include(o);
    EXPECT_EQ(OrientationFromSetting(set), c.mode) << int(set.Bits);
  }
}

TEST(OrientationTest, ModeSizesHeaderAndKeypad) {
  const TOrientationSize portrait = OrientationSize(TMyScreenOrientation::soPortrait);
  EXPECT_EQ(portrait.Window, (TSizeF{448, 725}));
  EXPECT_EQ(portrait.Header, (TRectF{0, 0, 448, 70}));
  // The pages start at 71, one below the header's 70.
  EXPECT_EQ(portrait.TabControlPos, (TPointF{0, 71}));
  EXPECT_FALSE(portrait.NumPad);
  const TOrientationSize landscape = OrientationSize(TMyScreenOrientation::soLandscape);
  EXPECT_EQ(landscape.Window, (TSizeF{1366, 746}));
  EXPECT_EQ(landscape.Header, (TRectF{0, 0, 1366, 70}));
  EXPECT_TRUE(landscape.NumPad);
}

TEST(ArrangeControlsTest, PortraitPages) {
  const TArrangement a = Arrange(TMyScreenOrientation::soPortrait);
  ExpectRect(a.Header, {0, 0, 448, 70}, "header");
  // The page control is 15 narrower and 115 lower than the window: 448 - 15 = 433 and 725 - 115 =
  // 610. The same differences give 1351 x 631 in landscape.
  ExpectRect(a.TabControl, {0, 71, 433, 610}, "page control");
  EXPECT_EQ(a.MenuTop, 74);
  EXPECT_FALSE(a.NumPad.has_value());
  // W = 431, H = 608.
  ExpectRect(a.Banner, {1, 505, 427, 100}, "banner");
  ExpectRect(a.LoginFields, {0, 0, 433, 610}, "login fields");
  // The login rows are centred as a block: (610 - 4 x 35 - 58) / 2 = 206 from the top. Each edit
  // is followed by a gap of its own height, so the next row stands 70 lower.
  ExpectRect(a.EditUserName, {67.17f, 206, 298.67f, 35}, "user name");
  ExpectRect(a.EditPassword, {67.17f, 276, 298.67f, 35}, "password");
  ExpectRect(a.BtnLogin, {67.17f, 346, 298.67f, 58}, "login button");

  // The home page is shared out from H = 608: the info part takes 0.3 (182.4) and each clock 0.17
  // (103.36), with 41 between info and clocks. The button frame ends exactly at 608.
  ExpectRect(a.HomeInfoScreen, {0, 0, 433, 182.4f}, "home info");
  ExpectRect(a.HomeClockStart, {0, 223.4f, 433, 103.36f}, "clock start");
  ExpectRect(a.HomeClockEnd, {0, 326.76f, 433, 103.36f}, "clock end");
  ExpectRect(a.WorkerGreen, {175.5f, 336.76f, 80, 80}, "green worker");
  ExpectRect(a.HomeButtonsFrame, {0, 429.12f, 431, 178.88f}, "start-button frame");

  for (const TRectF* list : {&a.ListWorkType, &a.ListWorkNo, &a.ListWorkGroup})
    ExpectRect(*list, {0, 0, 433, 610}, "selection list");
  // 33 narrower than the list it belongs to; in landscape likewise 675.5 - 33 = 642.5.
  ExpectRect(a.SearchBox, {0, 0, 400, 40}, "search box");

  // The parts are shares of the full 610: 0.6 for the info, 0.15 for the clock and 0.2 for the
  // button layout, with gaps of 8 between them, as in 366 + 8 = 374.
  ExpectRect(a.CommitInfoScreen, {0, 0, 433, 366}, "commit info");
  ExpectRect(a.CommitClock, {0, 374, 433, 91.5f}, "commit clock");
  ExpectRect(a.CommitButtonLayout, {144.33f, 473.5f, 144.33f, 122}, "commit button layout");
  // Wider than its layout, centred on it both ways.
  ExpectRect(a.BtnCommitSelection, {67.17f, 505.5f, 298.67f, 58}, "commit button");

  ExpectRect(a.DatePanel, {0, 560, 433, 50}, "date panel");
  // Each date field takes 0.4 of the page width (433 x 0.4 = 173.2), with 5 before each field and
  // before the button: 5 + 173.2 + 5 = 183.2.
  ExpectRect(a.DateEditFrom, {5, 0, 173.2f, 50}, "date from");
  ExpectRect(a.DateEditTo, {183.2f, 0, 173.2f, 50}, "date to");
  ExpectRect(a.BtnSelectedDateExecute, {361.4f, 0, 48, 50}, "date search");
  ExpectRect(a.ListLoginList, {0, 0, 433, 560}, "clocking list");
}

TEST(ArrangeControlsTest, LandscapePagesWithKeypad) {
  const TArrangement a = Arrange(TMyScreenOrientation::soLandscape);
  ExpectRect(a.TabControl, {0, 71, 1351, 631}, "page control");
  // The keypad is dereferenced on the next line, so the test has to end here if there is none.
  ASSERT_TRUE(a.NumPad.has_value());
  ExpectRect(*a.NumPad, {679.92f, 41.5f, 500, 500}, "keypad");
  // The banner gives up height to clear the keypad (bottom 541.5) by 6; H = 629.
  ExpectRect(a.Banner, {1, 547.5f, 1345, 78.5f}, "banner");
  EXPECT_GT(a.Banner.Y, a.NumPad->Bottom());
  // Centred in the left half of the page, (675.5 - 500) / 2 = 87.75, which leaves the right half
  // to the keypad.
  ExpectRect(a.LoginFields, {87.75f, 26.25f, 500, 500}, "login fields");
  // Edits 390.29 wide in a layout 500 wide: (500 - 4 x 45 - 70) / 2 = 125 from its top.
  ExpectRect(a.EditUserName, {87.75f + 54.86f, 26.25f + 125, 390.29f, 45}, "user name");
  ExpectRect(a.EditPassword, {87.75f + 54.86f, 26.25f + 215, 390.29f, 45}, "password");
  ExpectRect(a.BtnLogin, {87.75f + 54.86f, 26.25f + 305, 390.29f, 70}, "login button");
  EXPECT_LT(a.BtnLogin.Bottom(), a.Banner.Y);
  // In landscape the lists take half the page width (1351 / 2 = 675.5) and stand in its middle,
  // instead of filling the page as in portrait.
  for (const TRectF* list : {&a.ListWorkType, &a.ListWorkNo, &a.ListWorkGroup})
    ExpectRect(*list, {337.75f, 1, 675.5f, 630}, "selection list");
  ExpectRect(a.SearchBox, {0, 0, 642.5f, 40}, "search box");
  // H = 629: the frame fills what the labels and clocks leave.
  ExpectRect(a.HomeButtonsFrame, {0, 629 - 186.44f, 1349, 186.44f}, "start-button frame");
  ExpectRect(a.DateEditFrom, {5, 0, 540.4f, 50}, "date from");
}

TEST(ArrangeControlsTest, ClockingListItemFollowsThePageWidth) {
  const std::vector<TItemObject> objects = LoginListItemObjects(433);
  struct Case {
    const char* name;
    float width, x, y;
  };
  // The wide texts take what the header column leaves: 433 - 65 = 368, where 65 is the 60 wide
  // header and a gap of 5.
  const Case cases[] = {
      {"DateHeader", 60, 0, 0},
      {"DateFrom", 140, 65, 0},
      {"DateTo", 140, 210, 0},
      {"WorkInfoHeader", 60, 0, 22},
      {"WorkNo", 368, 65, 22},
      {"MainGroup", 140, 65, 41},
      {"SubGroup", 140, 210, 41},
      {"RemarksHeader", 60, 0, 68},
      {"Remarks", 368, 65, 66},
  };
  // The loop indexes the table by the object's position, so a different count must end the test
  // before it reads past the end.
  ASSERT_EQ(objects.size(), std::size(cases));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(objects[i].Name, cases[i].name);
    EXPECT_EQ(objects[i].Rect.Width, cases[i].width);
    EXPECT_EQ(objects[i].Rect.X, cases[i].x);
    EXPECT_EQ(objects[i].Rect.Y, cases[i].y);
    EXPECT_EQ(objects[i].FontSize, objects[i].Header ? 11 : 13);
  }
  EXPECT_TRUE(objects.back().WordWrap);
}

TEST(ArrangeLabelsTest, StacksLabelsWithTextInTagOrder) {
  // Given out of tag order, one without text, one tag twice (the later counts).
  const std::vector<TArrangeLabel> labels = {
      {3, true, 30, 5},
      {1, true, 20, 2},
      {2, false, 30, 0},
      {4, true, 25, 0},
      {3, true, 26, 4},
  };
  // The stack starts at the layout's height divided by the number of labels placed: 216 / 3 = 72.
  // The label without text does not count.
  const TLabelArrangement a = ArrangeLabels({400, 216}, labels);
  ASSERT_EQ(a.Labels.size(), 3u);
  EXPECT_EQ(a.Labels[0].Index, 1u);
  ExpectRect(a.Labels[0].Rect, {0, 72, 400, 20}, "tag 1");
  // Index is the position in the given list, not the tag. Tag 3 is there at 0 and at 4, and the
  // later one wins with its height of 26.
  EXPECT_EQ(a.Labels[1].Index, 4u);
  // A label's margin is the gap below it, so the 2 comes from tag 1.
  ExpectRect(a.Labels[1].Rect, {0, 72 + 20 + 2, 400, 26}, "tag 3");
  EXPECT_EQ(a.Labels[2].Index, 3u);
  ExpectRect(a.Labels[2].Rect, {0, 94 + 26 + 4, 400, 25}, "tag 4");
  EXPECT_FALSE(a.Tag2Icon.has_value());
}

TEST(ArrangeLabelsTest, NoTextPlacesNothing) {
  // An icon size is given, but the icon stands relative to tag 2's label, so without that label it
  // has no place either.
  const TLabelArrangement a =
      ArrangeLabels({400, 216}, {{1, false, 20, 0}, {2, false, 20, 0}}, TSizeF{80, 80});
  EXPECT_TRUE(a.Labels.empty());
  EXPECT_FALSE(a.Tag2Icon.has_value());
}

TEST(ArrangeLabelsTest, SingleLabelStandsBelowItsLayoutWithTheIconAboveIt) {
  // The home page without work: only the work label, placed at the layout's own height.
  const TLabelArrangement a =
      ArrangeLabels({433, 182.4f}, {{1, false, 30, 0}, {2, true, 30, 0}}, TSizeF{80, 80});
  ASSERT_EQ(a.Labels.size(), 1u);
  // With one label the divisor is 1, so it starts at the full height of 182.4, just below the
  // layout.
  ExpectRect(a.Labels[0].Rect, {0, 182.4f, 433, 30}, "work label");
  ASSERT_TRUE(a.Tag2Icon.has_value());
  // Centred, 433 / 2 - 40 = 176.5, with 20 between icon and label: 182.4 - 80 - 20 = 82.4.
  ExpectRect(*a.Tag2Icon, {176.5f, 82.4f, 80, 80}, "red worker");
}

// Within a band: the stack keeps its place while it fits, starts higher when it would pass
// the bottom, then shrinks the highest ranks to their least height (of one rank the lowest
// standing first) and leaves out what fits not even so.
TEST(ArrangeLabelsTest, KeepsInsideItsBand) {
  struct Case {
    const char* what;
    TLabelBand band;
    std::vector<float> heights;  // expected, 0: left out
    std::vector<float> tops;     // expected, of those placed
  };
  // Tag, text, needed height, margin, least height, rank: the work, two groups, a description.
  const std::vector<TArrangeLabel> labels = {
      {1, true, 60, 0, 30, 0},
      {2, true, 30, 0, 30, 2},
      {3, true, 50, 0, 30, 2},
      {4, true, 90, 0, 30, 3},
  };
  // The labels need 230 and would start at 200 / 4 = 50, ending at 280. With the bottom at 270
  // they start 10 higher. At 230 there is room for 200, so the description gives up 30. At 180 it
  // falls to its least 30, and the lower group gives up the last 20. At 140 even four times 30 is
  // more than the 110 there, so the description goes and the other three end at 140.
  const Case cases[] = {
      {"fits where it stands", {30, 400}, {60, 30, 50, 90}, {50, 110, 140, 190}},
      {"starts higher", {30, 270}, {60, 30, 50, 90}, {40, 100, 130, 180}},
      {"the description gives way first", {30, 230}, {60, 30, 50, 60}, {30, 90, 120, 170}},
      {"then the lower group", {30, 180}, {60, 30, 30, 30}, {30, 90, 120, 150}},
      {"the work too, then the description is left out", {30, 140}, {30, 30, 30, 0}, {50, 80, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TLabelArrangement a = ArrangeLabels({400, 200}, labels, std::nullopt, c.band);
    // Filled with zeros beforehand, so a label that gets no place keeps the 0 that the table uses
    // for "left out".
    std::vector<float> heights(labels.size(), 0);
    std::vector<float> tops;
    for (const TLabelPlace& place : a.Labels) {
      heights[place.Index] = place.Rect.Height;
      tops.push_back(place.Rect.Y);
      EXPECT_GE(place.Rect.Y, c.band.Top);
      EXPECT_LE(place.Rect.Bottom(), c.band.Bottom + kEps);
    }
    EXPECT_EQ(heights, c.heights);
    EXPECT_EQ(tops, c.tops);
    // Each label given is either placed or reported as left out, so none can vanish unnoticed.
    EXPECT_EQ(a.Labels.size() + a.LeftOut.size(), labels.size());
  }
}

TEST(ArrangeLabelsTest, BandsEndAtTheClocks) {
  for (TMyScreenOrientation mode :
       {TMyScreenOrientation::soPortrait, TMyScreenOrientation::soLandscape}) {
    // The bands are compared with the controls of the same arrangement and not with fixed numbers,
    // so they must move along when a clock or caption does.
    const TArrangement a = Arrange(mode);
    // Below the work-type caption, above the start clock's dotted line.
    EXPECT_EQ(a.HomeInfoLabels.Top, a.HomeWorkTypeLabel.Bottom());
    EXPECT_NEAR(a.HomeInfoLabels.Bottom, a.HomeClockStart.Y + 2, kEps);
    // Above the commit page's clock, which stands 4 into its layout.
    EXPECT_EQ(a.CommitInfoLabels.Top, 0);
    EXPECT_NEAR(a.CommitInfoLabels.Bottom, a.CommitClock.Y + 4, kEps);
  }
}

TEST(FramesTest, ExtraMenuStandsOnTheBottomOfThePageControl) {
  // The menu is four main buttons high, 4 x 58 = 232 or 4 x 70 = 280, and its top follows from the
  // page's bottom: 610 - 232 = 378.
  ExpectRect(ExtraButtonsMenuRect({433, 610}, Buttons(448, true)), {0, 378, 431, 232}, "portrait");
  ExpectRect(ExtraButtonsMenuRect({1351, 631}, Buttons(1366, false)),
             {0, 351, 1349, 280},
             "landscape");
  const TExtraButtonsPlaces p = ExtraButtonsPlaces({431, 232}, Buttons(448, true));
  ExpectRect(p.HideButton, {140.83f, 0, 149.33f, 52}, "hide");
  // The panel takes what the hide button leaves: 232 - 52 = 180.
  ExpectRect(p.Panel, {0, 52, 431, 180}, "panel");
  ExpectRect(p.LineTop, {0, 52, 431, 3}, "line");
  // The two buttons leave 24.4 above and below within the panel's 180: 97.6 + 58 + 24.4 = 180.
  ExpectRect(p.MakeRemark, {66.17f, 24.4f, 298.67f, 58}, "remark");
  ExpectRect(p.ChangeWork, {66.17f, 97.6f, 298.67f, 58}, "switch");
}

TEST(FramesTest, StartButtonsAndRemarkEditor) {
  const THomeButtonsPlaces home = HomeButtonsPlaces({431, 178.88f}, Buttons(448, true), 30);
  ExpectRect(home.StartButton, {66.17f, 30, 298.67f, 58}, "start");
  // Stands on the frame's bottom, 178.88 - 52 = 126.88, while the start button takes the top it is
  // given, 30.
  ExpectRect(home.ExtraButton, {140.83f, 126.88f, 149.33f, 52}, "opener");

  const TRemarksPlaces remarks = RemarksPlaces({431, 656}, Buttons(448, true));
  ExpectRect(remarks.SaveButton, {66.17f, 119.6f, 298.67f, 58}, "save");
  ExpectRect(remarks.KeyboardButton, {140.83f, 0, 149.33f, 52}, "keyboard");
  EXPECT_EQ(remarks.Memo.Width, 431 - 30);
  EXPECT_EQ(remarks.Memo.X, 15);
  // The save button stays on a 610 high page control.
  EXPECT_LE(remarks.ButtonsLayout.Y + remarks.SaveButton.Bottom(), 610);
}

TEST(FramesTest, KeypadGridWithSpannedKeys) {
  ExpectRect(NumPadRect({1351, 631}), {679.92f, 41.5f, 500, 500}, "place");
  const std::vector<TNumPadKey> keys = NumPadKeys();
  ASSERT_EQ(keys.size(), 12u);
  struct Case {
    const char* text;
    int tag;
    TRectF rect;
  };
  // The cells are 500 / 4 = 125 wide and high, and a key keeps 5 clear on each side, hence 115. A
  // key over two cells gets 2 x 125 - 10 = 240: "0" in width, "Enter" in height.
  const Case cases[] = {
      {"7", 7, {5, 5, 115, 115}},
      {"<-", -1, {380, 5, 115, 115}},
      {"6", 6, {255, 130, 115, 115}},
      {"Enter", 13, {380, 255, 115, 240}},
      {"0", 0, {5, 380, 240, 115}},
      {"3", 3, {255, 255, 115, 115}},
  };
  // Keys are looked up by their text, so their order in the list may change freely.
  for (const Case& c : cases) {
    bool found = false;
    for (const TNumPadKey& key : keys) {
      if (key.Text != c.text) continue;
      found = true;
      EXPECT_EQ(key.Tag, c.tag) << c.text;
      ExpectRect(key.Rect, c.rect, c.text);
      EXPECT_EQ(key.FontSize, key.Tag == 13 ? 25 : 40);
    }
    // Without this a key missing from the list would pass unnoticed, as the loop above would then
    // check nothing.
    EXPECT_TRUE(found) << c.text;
  }
}

}  // namespace
}  // namespace tidora
