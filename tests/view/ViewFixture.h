#pragma once
// The real window against the in-process stand-in server, started as the program starts it:
// the settings file (in a folder of the test's own), the data module, the style form, the
// window. Taps go through Qt's event delivery (QTest), so the guards and the focus rules apply.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/ProcessMain.h"
#include "common/Clock.h"
#include "common/Logger.h"
#include "common/Settings.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "support/Files.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/StandIn.h"
#include "view/FormTidora.h"
#include "view/StartUp.h"
#include "view/ViewBase.h"

namespace tidora::viewtest {

using namespace std::chrono_literals;

using test_support::TRecordingLogger;

// The on-screen keyboard service, recorded; it can be told to fail.
class TFakeKeyboard final : public IVirtualKeyboard {
 public:
  void ShowVirtualKeyboard(QWidget* AControl) override {
    Shown.push_back(AControl);
    if (Fail) throw std::runtime_error("keyboard service failed");
  }
  std::vector<QWidget*> Shown;
  bool Fail = false;
};

struct TStartOptions {
  TScreenOrientation Orientation = TScreenOrientation::Portrait;
  std::string SavedUser;
  std::string SavedPassword;
  int UIWaitSeconds = 5;
  // The platform's on-screen keyboard service instead of the recording one.
  bool PlatformKeyboard = false;
  // Runs after the data module has read the settings, before the window is made.
  std::function<void(const std::filesystem::path& ASettingsFile)> BeforeWindow;

  static TStartOptions Landscape() {
    TStartOptions options;
    options.Orientation = TScreenOrientation::Landscape;
    return options;
  }
  TStartOptions& Saved(std::string AUser, std::string APassword) {
    SavedUser = std::move(AUser);
    SavedPassword = std::move(APassword);
    return *this;
  }
};

class ViewTest : public test_support::TStandInTest {
 protected:
  ViewTest() : TStandInTest(/*ADebugLog=*/false) {}

  void SetUp() override {
    TStandInTest::SetUp();
    RegisterAllEndpoints(FServer);
    LoadDemoData();
    FFolder = test_support::FreshTestFolder("view-tests");
  }

  void TearDown() override {
    FForm.reset();
    FViewBase.reset();
    FMain.reset();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProcessSettings(nullptr);
    TStandInTest::TearDown();
  }

  // Writes the settings file, then starts the program's objects in the start-up order.
  void Start(const TStartOptions& AOptions = {}) {
    FSettings = std::make_shared<TSettings>(TSettingsFolders::Below(FFolder.string()));
    TNorvaneServerInfo server;
    server.BaseURL = FServer.BaseURL();
    server.ClientKey = "TIDORA-DEMO";
    FSettings->SetNorvaneServer(server);
    for (TScreenOrientation o : {TScreenOrientation::Portrait,
                                 TScreenOrientation::Landscape,
                                 TScreenOrientation::InvertedPortrait,
                                 TScreenOrientation::InvertedLandscape})
      FSettings->SetOrientation(o, o == AOptions.Orientation);
    FSettings->SetHomeScreenTimer(AOptions.UIWaitSeconds);
    TUserRec saved;
    saved.UserID = AOptions.SavedUser;
    saved.Password = AOptions.SavedPassword;
    FSettings->SetSavedUser(saved);
    FSettings->SaveIniFile();
    SetProcessSettings(FSettings);

    FMain = std::make_unique<TProcessMain>();
    if (AOptions.BeforeWindow) AOptions.BeforeWindow(FSettings->GetIniFilePathAndName());
    FViewBase = std::make_unique<TViewBase>();
    FForm = std::make_unique<TFormTidora>(
        *FMain,
        AOptions.PlatformKeyboard ? FetchVirtualKeyboard() : IVirtualKeyboardPtr(FKeyboard));
    ShowTerminal(*FForm);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    Settle();
  }

  // Logged on as the demo user: by the saved login when there is one, else by the login page.
  void StartLoggedOn(TStartOptions AOptions = {}) {
    Start(AOptions);
    if (AOptions.SavedUser.empty()) LogIn("demo", "demo");
    ASSERT_EQ(Page(), "TabHome");
  }

  TFormTidora& Form() { return *FForm; }

  // Runs the event loop until the tap guard lets input through again and the frames that
  // closed themselves are gone.
  void Settle() {
    for (int i = 0; i < 200; ++i) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (!FForm || !FForm->TapGuard().Dropping()) break;
      QTest::qSleep(5);
    }
    QApplication::processEvents();
  }

  void Click(QWidget* AWidget) {
    ASSERT_NE(AWidget, nullptr);
    ASSERT_TRUE(AWidget->isVisible()) << AWidget->objectName().toStdString();
    Settle();
    QTest::mouseClick(AWidget, Qt::LeftButton);
    Settle();
  }
  void Type(QLineEdit* AEdit, const QString& AText) {
    AEdit->setFocus();
    AEdit->clear();
    QTest::keyClicks(AEdit, AText);
  }
  void LogIn(const QString& AUser, const QString& APassword) {
    Type(Form().EditUserName, AUser);
    Type(Form().EditPassword, APassword);
    Click(Form().btnLogin);
  }
  // Taps the list's item AIndex (0 is the header).
  void TapItem(TListView* AList, int AIndex) {
    ASSERT_TRUE(AList->IsItemShown(AIndex)) << AIndex;
    AList->ScrollToItem(AIndex);
    Settle();
    const QRect rect = AList->ItemRect(AIndex);
    QTest::mouseClick(AList->viewport(), Qt::LeftButton, {}, rect.center());
    Settle();
  }
  int FindItem(TListView* AList, const std::string& AName, const std::string& AValue) {
    for (int i = 0; i < AList->ItemCount(); ++i)
      if (AList->Item(i).Value(AName) == AValue ||
          (AName == "Text" && AList->Item(i).Text == AValue))
        return i;
    return -1;
  }
  std::string Page() const {
    return FForm ? FForm->TabControl1->currentWidget()->objectName().toStdString() : "";
  }
  // A control's rectangle in the page control's coordinates.
  QRect InPages(const QWidget* AWidget) const {
    return QRect(AWidget->mapTo(FForm->TabControl1, QPoint(0, 0)), AWidget->size());
  }
  QMessageBox* OpenMessage() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
  }
  int OpenMessages() const {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++count;
    return count;
  }
  void CloseMessage() {
    if (QMessageBox* box = OpenMessage()) {
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      Settle();
    }
  }

  // The open clocking of the demo user, begun at AStart on work 2001 ("Tænasta"-type work).
  void AddOpenClocking(const TJSONValue& ARow) {
    FServer.WithData([&](TJSONValue& AData) { AData["LoginRecords"].push_back(ARow); });
  }
  std::size_t Posts() const {
    std::size_t posts = 0;
    for (const TSimRequest& r : FServer.Requests("LoginRecords"))
      if (r.Body.find("\"Post\"") != std::string::npos) ++posts;
    return posts;
  }

  // Writes the window's picture into the build's screenshots folder, and with
  // TIDORA_UPDATE_DOCS=1 also into docs/ (the README shows them).
  // AWholeScreen: what the screen shows (on a real display: with the on-screen keyboard).
  void Screenshot(const char* AFileName, bool AWholeScreen = false) {
    Settle();
    QPixmap picture = AWholeScreen ? FForm->screen()->grabWindow(0) : FForm->grab();
    // An open message or pop-up (a date edit's calendar) is a window of its own: drawn where
    // it stands over the window.
    if (!AWholeScreen) {
      QPainter painter(&picture);
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QMessageBox*>(w) || w->windowType() == Qt::Popup))
          painter.drawPixmap(FForm->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->grab());
    }
    std::vector<std::string> folders = {TIDORA_SCREENSHOT_DIR};
    if (const char* update = std::getenv("TIDORA_UPDATE_DOCS");
        update && std::string(update) == "1")
      folders.push_back(TIDORA_DOCS_DIR);
    for (const std::string& folder : folders) {
      std::filesystem::create_directories(folder);
      const QString path = QString::fromStdString(folder + "/" + AFileName);
      ASSERT_TRUE(picture.save(path)) << path.toStdString();
    }
  }

  std::shared_ptr<TMockClock> FClock =
      std::make_shared<TMockClock>(EncodeDateTime(2026, 12, 21, 10, 5, 7));
  TScopedClock FScopedClock{FClock};
  std::shared_ptr<TFakeKeyboard> FKeyboard = std::make_shared<TFakeKeyboard>();
  std::filesystem::path FFolder;
  std::shared_ptr<TSettings> FSettings;
  std::unique_ptr<TProcessMain> FMain;
  std::unique_ptr<TFormTidora> FForm;
  std::unique_ptr<TViewBase> FViewBase;
  // Short time-outs for every connector made while the test runs.
  test_support::TScopedTransportLimits FLimits{std::chrono::seconds(1), std::chrono::seconds(3)};
};

// One pixel for the rounding of the float layout.
inline void ExpectNear(
    const QRect& AActual, float AX, float AY, float AW, float AH, const char* AWhat) {
  SCOPED_TRACE(AWhat);
  EXPECT_NEAR(AActual.x(), AX, 1.0);
  EXPECT_NEAR(AActual.y(), AY, 1.0);
  EXPECT_NEAR(AActual.width(), AW, 1.0);
  EXPECT_NEAR(AActual.height(), AH, 1.0);
}

}  // namespace tidora::viewtest
