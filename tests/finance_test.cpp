/*
 * Exercises the finance records through their public setters and getters: the split and joined
 * bank account number, the accounts looked up by name, and the defaults of the plain records. The
 * table tests build a new account for each case, so no case inherits numbers from the one before.
 * FullAccount supplies a filled account, which also lets a test show what an operation must leave
 * alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entity/Finance.h"

namespace tidora {
namespace {

// The two numbers join to 6460-1234567, which is 12 characters and so the shortest length that
// SetFullAccountNo still splits.
TBankAccount FullAccount() {
  TBankAccount account;
  account.SetRegNo("6460");
  account.SetAccountNo("1234567");
  account.SetDescription("Løn");
  account.SetSalaryDefault(std::int16_t{1});
  account.SetDataAreaID(std::int16_t{2});
  account.SetFinanceAccount("5800");
  account.SetID(17);
  account.SetIban("FO9264600001631634");
  account.SetSwift("NORFFOTH");
  return account;
}

// The first four characters become the registration number, the fifth is dropped and the rest is
// the account number. Anything shorter than 12 characters, or no value, changes neither part.
TEST(BankAccount, SetFullAccountNoSplitsByCharacters) {
  struct Case {
    std::optional<std::string> value;
    std::optional<std::string> regNo;
    std::optional<std::string> accountNo;
  };
  const Case kCases[] = {
      {"6460-1234567", "6460", "1234567"},      // 12 characters
      {"12345678901234", "1234", "678901234"},  // no dash: character 5 dropped anyway
      {"6460 12345678", "6460", "12345678"},
      {"6460-123456", "old", "old"},  // 11 characters: unchanged
      {"", "old", "old"},
      {std::nullopt, "old", "old"},
      // Characters, not bytes: "ø" and "æ" are two bytes each.
      {"øæøæ-øæøæøæø", "øæøæ", "øæøæøæø"},  // 12 characters, 20 bytes
      {"øæøæ-øæøæøæ", "old", "old"},        // 11 characters, 19 bytes
      {"€€€€€€€€€€€", "old", "old"},        // 11 characters, 33 bytes
      {"𝟙𝟚𝟛𝟜-𝟝𝟞𝟟𝟠𝟡𝟘𝟙", "𝟙𝟚𝟛𝟜", "𝟝𝟞𝟟𝟠𝟡𝟘𝟙"},  // four-byte code points
      // Malformed UTF-8: each stray byte is a character of its own.
      {"\xff\xff\xff\xff-1234567", "\xff\xff\xff\xff", "1234567"},
      {"123\xc3-1234567", "123\xc3", "1234567"},
  };
  for (const Case& c : kCases) {
    TBankAccount account = FullAccount();
    // "old" occurs in no input, so finding it afterwards proves that the setter left the part
    // untouched.
    account.SetRegNo("old");
    account.SetAccountNo("old");
    account.SetFullAccountNo(c.value);
    EXPECT_EQ(account.RegNo().AsOptional(), c.regNo) << c.value.value_or("(none)");
    EXPECT_EQ(account.AccountNo().AsOptional(), c.accountNo) << c.value.value_or("(none)");
    EXPECT_EQ(account.Iban().Value(), "FO9264600001631634");
  }
}

TEST(BankAccount, FullAccountNoFromItsParts) {
  struct Case {
    TStringFieldRec regNo;
    TStringFieldRec accountNo;
    std::optional<std::string> full;
  };
  // A missing part and an empty one count the same. One filled part is enough to keep the dash,
  // while two blank parts give no value instead of a lone "-".
  const Case kCases[] = {
      {"6460", "1234567", "6460-1234567"},
      {std::nullopt, "1234567", "-1234567"},
      {"6460", std::nullopt, "6460-"},
      {"", "1234567", "-1234567"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"", "", std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : kCases) {
    TBankAccount account;
    account.SetRegNo(c.regNo);
    account.SetAccountNo(c.accountNo);
    EXPECT_EQ(account.GetFullAccountNo(), c.full) << c.full.value_or("(none)");
    EXPECT_EQ(account.GetFullAccountNoAsString(), c.full.value_or("")) << c.full.value_or("(none)");
  }
  // Starts from an empty account, so both parts can only have come from splitting the joined text.
  TBankAccount roundTrip;
  roundTrip.SetFullAccountNo(FullAccount().GetFullAccountNo());
  EXPECT_EQ(roundTrip.GetFullAccountNo(), std::optional<std::string>("6460-1234567"));
}

TEST(BankAccount, ClearEmptiesOnlyTheTwoNumbers) {
  TBankAccount account = FullAccount();
  account.Clear();
  EXPECT_FALSE(account.RegNo().HasValue());
  EXPECT_FALSE(account.AccountNo().HasValue());
  EXPECT_FALSE(account.GetFullAccountNo().has_value());
  TBankAccount expected = FullAccount();
  expected.SetRegNo(std::nullopt);
  expected.SetAccountNo(std::nullopt);
  EXPECT_EQ(account, expected);  // IBAN, bank code, description and the rest stay
}

TEST(SystemAccounts, StoreByNameAndReplace) {
  TSystemAccounts accounts;
  // Looking up an unknown name gives an empty record instead of failing.
  EXPECT_EQ(accounts.GetAccountInfo("Løn"), TSysAccountInfo());
  EXPECT_EQ(accounts.GetAccountInfo(""), TSysAccountInfo());

  accounts.Add({"Løn", "5800", "Lønir"});
  accounts.Add({"MVG", "6700", "Meirvirðisgjald"});
  accounts.Add({"Løn", "5810", "Lønir nýggj"});
  accounts.Add({std::nullopt, "1", "Uttan navn"});
  // Four calls leave three entries, since the second "Løn" replaced the first.
  EXPECT_EQ(accounts.AccountList().size(), 3u);
  EXPECT_EQ(accounts.GetAccountInfo("Løn"), (TSysAccountInfo{"Løn", "5810", "Lønir nýggj"}));
  EXPECT_EQ(accounts.GetAccountInfo("MVG").AccountNo.Value(), "6700");
  EXPECT_EQ(accounts.GetAccountInfo("løn"), TSysAccountInfo());  // names are matched exactly
  // An account without a name is kept under the empty name.
  EXPECT_EQ(accounts.GetAccountInfo("").AccountName.Value(), "Uttan navn");

  // This is a separate object, so clearing it does not touch the entry in the list.
  TSysAccountInfo info = accounts.GetAccountInfo("MVG");
  info.Clear();
  EXPECT_EQ(info, TSysAccountInfo());
}

TEST(Finance, PlainRecordsStartEmpty) {
  const TVatCodeRec vat;
  EXPECT_EQ(vat.Rate, TCurrency());
  EXPECT_FALSE(vat.Default);
  EXPECT_EQ(vat.DataAreaID, 0);
  const TDimension dimension;
  EXPECT_FALSE(dimension.ID.has_value());
  EXPECT_FALSE(dimension.Description.has_value());
  EXPECT_FALSE(dimension.DataAreaID.has_value());
  const TDimensionParams params;
  EXPECT_FALSE(params.ID.Active());  // an untouched query sends nothing
}

}  // namespace
}  // namespace tidora
