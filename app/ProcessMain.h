#pragma once
// The application data module: the one object that owns the running terminal's services (the
// settings, the server facade, the clocking process, the page order) and offers the window its
// log-in, settings and clocking operations, its in-memory tables and the list fillers.
//
// The window is reached only through the small interfaces of app/ViewInterfaces.h: it hands
// over its page control, registers its pages and lists, and shows the pages this class
// answers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ClockingPress.h"
#include "app/ListOutcome.h"
#include "app/MemTables.h"
#include "app/ProcessLogin.h"
#include "app/TabOrder.h"
#include "app/Texts.h"  // the texts the window shows for what this module reports
#include "app/ViewInterfaces.h"
#include "common/DateTime.h"
#include "common/Logger.h"
#include "common/Settings.h"
#include "entity/Employee.h"
#include "entity/Logins.h"
#include "facade/ProcessNrvMainFwd.h"

namespace tidora {

class TProcessMain {
 public:
  static constexpr const char* kSender = "TProcessMain";

  // Creation, in this order: the logger factory; the settings (GetSettings) and their file;
  // the page order; the facade on the stored server address; the clocking process; the 1 ms
  // timer, switched off (made by ATimerFactory, else a timer that never fires by itself).
  // Nothing is sent to the server.
  explicit TProcessMain(const TTimerFactory& ATimerFactory = {});
  ~TProcessMain();
  TProcessMain(const TProcessMain&) = delete;
  TProcessMain& operator=(const TProcessMain&) = delete;

  // ---- log-in and settings ------------------------------------------------------------------

  // An empty password uses the saved one, for any user name (none saved: false, nothing
  // sent). With ASaveLogin the user is saved, and the file written, before the logon, so also
  // when the logon then fails; a file that cannot be written does not stop the logon: the
  // failure is logged, and TakeNotice tells it once until a save succeeds again. On success the
  // employee is fetched (an empty record when none came back) and the session is open again.
  // AEncryptedPassword changes nothing.
  bool Login(const std::string& AUserName,
             std::string APassword,
             bool AEncryptedPassword,
             bool ASaveLogin);
  // What the person is told of the last Login that failed: kWrongLoginText when the server
  // refused it (or no password was there to send), kNoServerText when no server answered,
  // kServerErrorText when one answered with something else than a logon (a status of 500 or
  // more, a reply that cannot be read).
  std::string_view LogonFailureText() const;
  // What the window must tell the user, once: the settings file could not be read at start
  // (kSettingsUnreadableText and the file), or the login could not be saved
  // (kSettingsNotSavedText). Empty when there is nothing (more) to tell.
  std::string TakeNotice();
  // The saved user has a user ID.
  bool CheckIfSavedLogin() const;
  // Saves an empty user and writes the file through the settings object alone, so server
  // address edits that were not saved stay unsaved.
  void ClearSavedLogin();
  // Reloads the settings and answers the stored server address.
  std::string LoadIniFile();
  // Stores NrvSettings() as the server record, writes the file and reloads it.
  void SaveIniFile();
  // Points the connection at ABaseURL; nothing is sent.
  void RefreshBaseURL(const std::string& ABaseURL);

  // ---- the window's pages --------------------------------------------------------------------

  void SetTabControl(ITabControl* ATabControl) { FTabControl = ATabControl; }
  ITabControl* TabControl() const { return FTabControl; }
  // Registers the window's pages in the page order (RegisterWindowTabs), makes TabLogin the
  // login page and keeps the pages and lists this module navigates and fills. A missing
  // WorkGroup handler becomes OnWorkGroupShow; the login page's handler ends the session first.
  void RegisterTabs(const TWindowTabs& ATabs,
                    TWindowTabHandlers AHandlers,
                    IListView* AWorkTypes,
                    IListView* AWorkGroup,
                    IListView* AWorkNo);

  // ---- session and navigation ----------------------------------------------------------------
  // A shared terminal must not lead the next person back into the previous employee's pages
  // while that employee's token is still valid: the session ends whenever the login page
  // becomes the page shown, and every navigation asks the page order with one predicate.

  // The facade's token is valid and the session has not ended since the last Login.
  bool SessionValid() const;
  void EndSession() { FSessionEnded = true; }
  bool SessionEnded() const { return FSessionEnded; }

  // The page order's answers, asked with SessionValid(); an answer that is the login page
  // ends the session.
  TTabItem* GetTab(TTabItem* ATab, TTabItem* ASenderTab);
  TTabItem* GetNextTab(TTabItem* ATab);
  TTabItem* GetPreviousTab(TTabItem* ATab);
  // "Back" from the page shown. On the home page: without a saved user the login page; with
  // one the home page stays (an invalid session still answers the login page). Elsewhere the
  // previous page.
  TTabItem* GetBackTab(TTabItem* AShownTab);
  // Shows ATab on the page control; the login page ends the session.
  void ShowTab(TTabItem* ATab);

  // ---- the clocking workflow -----------------------------------------------------------------

  // The start button. An open clocking is ended and the login page answered; otherwise a valid
  // preset is put on the commit page (not on a switch), or the work-type page is answered,
  // with the one-work shortcuts. No page (and PostFailed()) when a clocking was not stored:
  // ending an open clocking is posted again, with its first end, by the next press; the
  // one-work shortcut leaves its commit page shown for the retry. No page either, and nothing
  // sent, for a start while the last reading of the open clocking was Unknown.
  TTabItem* StartWorkSchedule(TTabItem* AHomeTab, TTabItem* ACommitWorkTab, bool ASwitchWork);
  // Ends the open clocking at this moment into the cache and begins the selection of the next,
  // which starts one second later. No page when there is no open clocking, and none (without
  // PostFailed(), nothing sent) while EndPending().
  TTabItem* SwitchWork(TTabItem* ASenderTab, TTabItem* AStartTab);
  // The list fetches answer what they came to (also kept: WorkTypeOutcome and the others); a
  // failed one leaves its table empty and its list with the header and the failure line.
  TListOutcome GetWorkTypes(IListView& AListView);
  TListOutcome SelectWorkList(IListView& AListView,
                              std::int16_t AWorkType,
                              const std::string& AWorkTypeName);
  // A work is picked; work type 1 with a list leads to the group page, anything else to the
  // commit page. A work that is not in the table does nothing.
  void SelectWork(TTabItem* ATab,
                  IListView* AListView,
                  std::int16_t AWorkType,
                  std::int32_t AWorkNo);
  // AParentGroup 0: a main group, whose sub groups are listed; otherwise a sub group, and the
  // commit page follows.
  void SelectWorkGroup(TTabItem* ATab,
                       IListView& AListView,
                       std::int32_t AParentGroup,
                       std::int32_t AWorkGroup);
  // The group page's show handler.
  TTabItem* OnWorkGroupShow(TTabItem* ASender);
  // The commit button: ends the open clocking or starts the selected one, then shows the page
  // after ATab. False when a clocking was not stored: no page is shown and everything stays as
  // this press built it, so the next press posts what is left, with the same times. False
  // without PostFailed(), and nothing sent, when no selection or failed press waits for it.
  bool CommitSelection(TTabItem* ATab);
  // Stores ARemark (the whole remark) on the open clocking and shows the home page. False when
  // the post failed: the clocking keeps its previous remark. False without PostFailed(), and
  // nothing sent, while EndPending().
  bool SaveRemark(const std::string& ARemark);
  // An end of the open clocking failed and waits for the next press of the start button; a
  // remark and a switch are refused meanwhile (kEndPendingText).
  bool EndPending() const { return FPress.EndPending(); }
  // The employee's clockings from ADateFrom to ADateTo into the clocking list, oldest first.
  TListOutcome GetLoginRecords(IListView& AListView, TDate ADateFrom, TDate ADateTo);
  // Drops what is pending (an abandoned switch ends here) and reads the open clocking, which
  // becomes the current clocking.
  TOpenLoginRecord GetOpenLoginRecord();
  // What the last GetOpenLoginRecord found; Unknown before the first.
  TOpenLoginState LastOpenLoginState() const { return FPress.Reading(); }
  // The last post of the start button, the commit button or the remark failed.
  bool PostFailed() const { return FPress.PostFailed(); }
  // A work-list item whose customer text is shorter than 4 characters hides its customer
  // header and moves its remark up.
  void OnLoginListUpdateObjects(IListItemObjects& AItem);
  void OnTimer();

  // No caller in the terminal.
  TLoginRec GetLastLoginRecord();
  void GetWorkerGroups();

  // ---- state ----------------------------------------------------------------------------------

  const TEmployeeRec& ActiveUser() const { return FEmployeeInfo; }
  // A copy of the current clocking.
  TLoginRec LoginRec() const { return FProcessLogin->LoginRec(); }
  // The clocking posted last (cleared by the post); the window empties it.
  TLoginRec& LastLoginRec() { return FLastLoginRec; }
  bool SwitchWorkActive() const { return FPress.State().Switching; }
  // What a commit of the new clocking stores as its start during a switch: the second after the
  // switch moment, however long the choice takes. None outside a switch.
  std::optional<TDateTime> SwitchStart() const { return FPress.SwitchStart(); }
  TDateTime LoginTime() const { return FPress.LoginTime(); }
  const ISettingsPtr& Settings() const { return FSettings; }
  // The server record the settings page edits and SaveIniFile stores; empty at start.
  TNorvaneServerInfo& NrvSettings() { return FNrvSettings; }
  INrvProcessMain& NrvProcess() { return *FNrvProcess; }
  TTabOrder& TabList() { return *FTablist; }
  TProcessLogin& ProcessLogin() { return *FProcessLogin; }
  ITimer& Timer() { return *FTimer; }
  const TWorkLogTable& WorkLogTable() const { return FDMemWorklog; }
  const TWorkTypeTable& WorkTypeTable() const { return FDMemWorkType; }
  const TWorkNoTable& WorkNoTable() const { return FDMemWorkNo; }
  const TWorkGroupTable& WorkGroupTable() const { return FDMemWorkGroup; }
  // What the last fetch of each table came to; Empty before the first.
  TListOutcome LoginListOutcome() const { return FWorkLogOutcome; }
  TListOutcome WorkTypeOutcome() const { return FWorkTypeOutcome; }
  TListOutcome WorkListOutcome() const { return FWorkNoOutcome; }
  TListOutcome WorkGroupOutcome() const { return FWorkGroupOutcome; }

 private:
  bool LoadAutoLogin(TAutoLoginRec& AAutoLoginRec);
  void FillLoginList(IListView& AListView) const;
  void FillWorkTypeList(IListView& AListView) const;
  void FillWorkList(IListView& AListView) const;
  void FillWorkGroupList(IListView& AListView, std::size_t ARowCount) const;
  // The main groups (AParentGroup empty) or sub groups of a work into the group table.
  void LoadWorkGroups(std::int16_t AWorkType,
                      std::int32_t AWorkNo,
                      std::optional<std::int32_t> AParentGroup);
  TTabItem* Answered(TTabItem* ATab);
  std::string TokenUserID() const;
  void LogSettingsNotes();

  std::unique_ptr<ILoggerFactory> FLoggerFactory;
  ISettingsPtr FSettings;
  std::unique_ptr<TTabOrder> FTablist;
  TEmployeeRec FEmployeeInfo;
  INrvProcessMainPtr FNrvProcess;
  std::unique_ptr<TProcessLogin> FProcessLogin;
  ITimerPtr FTimer;
  ILoggerPtr FLogger;  // set only by GetWorkerGroups
  TNorvaneServerInfo FNrvSettings;
  ITabControl* FTabControl = nullptr;
  TLoginRec FLastLoginRec;

  TWorkLogTable FDMemWorklog;
  TWorkTypeTable FDMemWorkType;
  TWorkNoTable FDMemWorkNo;
  TWorkGroupTable FDMemWorkGroup;
  TListOutcome FWorkLogOutcome = TListOutcome::Empty;
  TListOutcome FWorkTypeOutcome = TListOutcome::Empty;
  TListOutcome FWorkNoOutcome = TListOutcome::Empty;
  TListOutcome FWorkGroupOutcome = TListOutcome::Empty;

  TTabItem* TabWorkType = nullptr;
  TTabItem* TabWorkGroup = nullptr;
  TTabItem* TabCommitSelection = nullptr;
  TTabItem* TabWork = nullptr;
  TTabItem* TabHome = nullptr;
  TTabItem* TabRemarks = nullptr;
  IListView* lvWorkTypes = nullptr;
  IListView* lvWorkGroup = nullptr;
  IListView* lvWorkNo = nullptr;

  enum class TLogonFailure { Refused, NoServer, ServerError };
  TLogonFailure FLogonFailure = TLogonFailure::Refused;
  // No session before the first successful Login.
  bool FSessionEnded = true;
  // Every tap of the clocking buttons asks it what to do, and every pick tells it.
  TClockingPress FPress;
  std::string FNotice;
  bool FSaveFailureTold = false;  // since the last save that worked
};

}  // namespace tidora
