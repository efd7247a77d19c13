// The settings page: filling it changes nothing, its rules, and saving.
#include "ViewFixture.h"

namespace tidora::viewtest {
namespace {

class SettingsPageTest : public ViewTest {
 protected:
  void OpenSettings() {
    Click(Form().btnMenu);
    Click(Form().btnShowSettings);
    ASSERT_EQ(Page(), "TabSettings");
  }
  std::string IniText() const {
    return test_support::ReadBytes(FSettings->GetIniFilePathAndName());
  }
  // The file with the protected password's text left out: it is sealed afresh at every write.
  std::string IniTextWithoutSealedPassword() const {
    std::string text = IniText();
    const std::size_t at = text.find("UserPassword=");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
  }
  // A tap on a switch or a radio button, as the user's action.
  void Toggle(QAbstractButton* AButton) {
    Settle();
    AButton->click();
    Settle();
  }
};

TEST_F(SettingsPageTest, OpenAndSaveWithoutTypingKeepsTheFile) {
  StartLoggedOn(TStartOptions());
  const std::string before = IniText();
  OpenSettings();
  EXPECT_EQ(IniText(), before);
  Click(Form().btnSaveSettings);
  EXPECT_EQ(IniText(), before);
}

TEST_F(SettingsPageTest, OpenAndSaveWithADefaultPasswordKeepsEverySetting) {
  StartLoggedOn(TStartOptions().Saved("", "1234"));
  TFormTidora& f = Form();
  const std::string before = IniTextWithoutSealedPassword();
  OpenSettings();
  EXPECT_TRUE(f.btnBack->isVisible());
  EXPECT_FALSE(f.MultiViewMenu->isVisible());
  EXPECT_EQ(f.EditSetupServerIP->text().toStdString(), FServer.BaseURL());
  EXPECT_EQ(f.EditClientKey->text(), "TIDORA-DEMO");
  EXPECT_EQ(f.EditClientKey->placeholderText(), "IP-address:port");
  EXPECT_EQ(f.SpinBoxGUIWait->value(), 5);
  EXPECT_FALSE(f.SwitchSavePassword->isChecked());
  EXPECT_TRUE(f.SwitchDefaultPassword->isChecked());
  EXPECT_TRUE(f.EditDefaultPassword->isEnabled());
  EXPECT_EQ(f.EditDefaultPassword->text(), "1234");
  EXPECT_TRUE(f.RadioBtnPortrait->isChecked());
  EXPECT_FALSE(f.ChkBoxOrientationInverted->isChecked());
  EXPECT_EQ(f.LabelAppVersion->text(), "4.0.0.0");
  EXPECT_EQ(f.Label1->text(), "Filepath:");
  EXPECT_EQ(f.Label2->text().toStdString(), FSettings->GetDocumentPath());
  EXPECT_TRUE(f.LabelScreenResolution->text().startsWith("Form: 448x725  Screen: "));
  EXPECT_EQ(f.LabelSaveUser->text(), QString::fromUtf8("Goym brúkara"));
  EXPECT_EQ(f.Label5->text(), QString::fromUtf8("Vís infoskerm (sekund)"));
  EXPECT_EQ(IniTextWithoutSealedPassword(), before);  // showing the page wrote nothing
  EXPECT_EQ(FMain->NrvSettings().BaseURL, FServer.BaseURL());
  EXPECT_EQ(FMain->NrvSettings().ClientKey, "TIDORA-DEMO");
  Screenshot("settings.png");

  Click(f.btnSaveSettings);
  EXPECT_EQ(Page(), "TabSettings");
  EXPECT_EQ(IniTextWithoutSealedPassword(), before);
  EXPECT_EQ(FSettings->GetNorvaneServer().BaseURL, FServer.BaseURL());
  EXPECT_EQ(FSettings->GetSavedUser().Password, "1234");
}

TEST_F(SettingsPageTest, SavedValuesOutOfTheUsualRangeSurviveTheDisplay) {
  StartLoggedOn(TStartOptions());
  FSettings->SetHomeScreenTimer(100000);  // more than a day, still a value the file can hold
  FSettings->SaveIniFile();
  const std::string before = IniText();
  OpenSettings();
  EXPECT_EQ(Form().SpinBoxGUIWait->value(), 100000);
  Click(Form().btnSaveSettings);
  EXPECT_EQ(IniText(), before);
  EXPECT_EQ(FSettings->GetHomeScreenTimer(), 100000 * 1000);
}

TEST_F(SettingsPageTest, TypedValuesAreSavedAndUsed) {
  StartLoggedOn(TStartOptions());
  TFormTidora& f = Form();
  OpenSettings();
  // The seconds step by buttons a finger can hit: from 5 up three, down one.
  for (QPushButton* step : {f.btnGUIWaitUp, f.btnGUIWaitDown}) {
    EXPECT_GE(step->width(), 44);
    EXPECT_GE(step->height(), 44);
  }
  for (QPushButton* step : {f.btnGUIWaitUp, f.btnGUIWaitUp, f.btnGUIWaitUp, f.btnGUIWaitDown})
    Click(step);
  EXPECT_EQ(f.SpinBoxGUIWait->value(), 7);
  Screenshot("settings-steppers.png");
  Type(f.EditClientKey, "KEY-2");
  Toggle(f.SwitchDefaultPassword);
  EXPECT_TRUE(f.EditDefaultPassword->isEnabled());
  Type(f.EditDefaultPassword, "9999");
  EXPECT_EQ(f.DefaultPassword().Password, "9999");
  Toggle(f.RadioBtnLandscape);
  Click(f.btnSaveSettings);
  EXPECT_EQ(f.TimerHomeScreen->interval(), 7000);
  EXPECT_EQ(FSettings->GetNorvaneServer().ClientKey, "KEY-2");
  EXPECT_EQ(FSettings->GetSavedUser().UserID, "");
  EXPECT_EQ(FSettings->GetSavedUser().Password, "9999");
  // As the next start will: a saved default password, so only the user name is typed.
  EXPECT_FALSE(f.EditPassword->isVisibleTo(f.TabLogin));
  EXPECT_TRUE(FSettings->GetScreenOrientiation().Contains(TScreenOrientation::Landscape));
  EXPECT_FALSE(FSettings->GetScreenOrientiation().Contains(TScreenOrientation::Portrait));
  // The new mode is applied at once.
  EXPECT_EQ(f.size(), QSize(1366, 746));
  EXPECT_NE(f.FrameNumButtons, nullptr);
  EXPECT_NEAR(ButtonLayout().MainButton.Width, 390.29f, 0.01f);
}

// The save clears the saved login's password: the next log-on is typed in full, so the
// password edit must be there for it.
TEST_F(SettingsPageTest, SaveWithoutASavedPasswordShowsThePasswordEditAgain) {
  StartLoggedOn(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  EXPECT_FALSE(f.EditPassword->isVisibleTo(f.TabLogin));
  OpenSettings();
  Click(f.btnSaveSettings);
  ASSERT_EQ(FSettings->GetSavedUser().Password, "");
  Click(f.btnMenu);
  Click(f.btnLogout);
  ASSERT_EQ(Page(), "TabLogin");
  EXPECT_TRUE(f.EditPassword->isVisible());
  LogIn("demo", "demo");
  EXPECT_EQ(Page(), "TabHome");
}

TEST_F(SettingsPageTest, SwitchingSaveUserOffClearsTheSavedLoginAtOnce) {
  StartLoggedOn(TStartOptions().Saved("demo", "demo"));
  TFormTidora& f = Form();
  OpenSettings();
  EXPECT_TRUE(f.SwitchSavePassword->isChecked());
  EXPECT_FALSE(f.SwitchDefaultPassword->isChecked());
  EXPECT_EQ(FSettings->GetSavedUser().UserID, "demo");  // filling the page cleared nothing
  Toggle(f.SwitchSavePassword);
  EXPECT_FALSE(f.SwitchSavePassword->isChecked());
  EXPECT_EQ(FSettings->GetSavedUser().UserID, "");
  TSettings reread(TSettingsFolders::Below(FFolder.string()));
  EXPECT_EQ(reread.GetSavedUser().UserID, "");
}

}  // namespace
}  // namespace tidora::viewtest
