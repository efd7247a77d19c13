#pragma once
// The customer side of the back office: customers and the guarded customer list that the
// customer fetch fills, payment terms and the accounting side's document layouts, each with
// the query parameters of its request. The sales invoice is in entity/CustomerInvoice.h.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/BackOfficeFwd.h"

namespace tidora {

// One parameter of a database query, the little the records need of one: its name and value.
struct TQueryParam {
  std::string Name;
  TValue Value;
};

class TCustomerRec {
 public:
  // Empties all eighteen fields.
  void Clear() { *this = TCustomerRec(); }

  const TIntFieldRec& CustomerID() const { return FCustomerID; }
  void SetCustomerID(TIntFieldRec AValue) { FCustomerID = AValue; }
  const std::optional<std::string>& AccountNo() const { return FAccountNo; }
  void SetAccountNo(std::optional<std::string> AValue) { FAccountNo = std::move(AValue); }
  const std::optional<std::string>& Remarks() const { return FRemarks; }
  void SetRemarks(std::optional<std::string> AValue) { FRemarks = std::move(AValue); }
  const TStringFieldRec& Email() const { return FEmail; }
  void SetEmail(TStringFieldRec AValue) { FEmail = std::move(AValue); }
  // 32 bits here, where the other records' data areas have 16.
  const std::optional<std::int32_t>& DataAreaID() const { return FDataAreaID; }
  void SetDataAreaID(std::optional<std::int32_t> AValue) { FDataAreaID = AValue; }
  const std::optional<std::int32_t>& CustomerGroup() const { return FCustomerGroup; }
  void SetCustomerGroup(std::optional<std::int32_t> AValue) { FCustomerGroup = AValue; }
  // A payment term's ID.
  const std::optional<std::int32_t>& PaymentTerms() const { return FPaymentTerms; }
  void SetPaymentTerms(std::optional<std::int32_t> AValue) { FPaymentTerms = AValue; }
  const std::optional<std::string>& ExtCustomerNo() const { return FExtCustomerNo; }
  void SetExtCustomerNo(std::optional<std::string> AValue) { FExtCustomerNo = std::move(AValue); }
  const std::optional<std::string>& Surname() const { return FSurname; }
  void SetSurname(std::optional<std::string> AValue) { FSurname = std::move(AValue); }
  const std::optional<std::string>& ZipCode() const { return FZipCode; }
  void SetZipCode(std::optional<std::string> AValue) { FZipCode = std::move(AValue); }
  const TIntFieldRec& Status() const { return FStatus; }
  void SetStatus(TIntFieldRec AValue) { FStatus = AValue; }
  const std::optional<std::string>& Country() const { return FCountry; }
  void SetCountry(std::optional<std::string> AValue) { FCountry = std::move(AValue); }
  const std::optional<std::string>& MobilePhone() const { return FMobilePhone; }
  void SetMobilePhone(std::optional<std::string> AValue) { FMobilePhone = std::move(AValue); }
  const std::optional<std::string>& PhoneNo() const { return FPhoneNo; }
  void SetPhoneNo(std::optional<std::string> AValue) { FPhoneNo = std::move(AValue); }
  const std::optional<std::string>& City() const { return FCity; }
  void SetCity(std::optional<std::string> AValue) { FCity = std::move(AValue); }
  const std::optional<std::string>& POBox() const { return FPOBox; }
  void SetPOBox(std::optional<std::string> AValue) { FPOBox = std::move(AValue); }
  const std::optional<std::string>& Address() const { return FAddress; }
  void SetAddress(std::optional<std::string> AValue) { FAddress = std::move(AValue); }
  const std::optional<std::string>& FirstName() const { return FFirstName; }
  void SetFirstName(std::optional<std::string> AValue) { FFirstName = std::move(AValue); }

  friend bool operator==(const TCustomerRec&, const TCustomerRec&) = default;

 private:
  // The customer codec's key tables name the fields themselves (backoffice/ApiNrvCustomers.cpp).
  friend struct TCustomerWire;

  TIntFieldRec FCustomerID;
  std::optional<std::string> FAccountNo;
  std::optional<std::string> FRemarks;
  TStringFieldRec FEmail;
  std::optional<std::int32_t> FDataAreaID;
  std::optional<std::int32_t> FCustomerGroup;
  std::optional<std::int32_t> FPaymentTerms;
  std::optional<std::string> FExtCustomerNo;
  std::optional<std::string> FSurname;
  std::optional<std::string> FZipCode;
  TIntFieldRec FStatus;
  std::optional<std::string> FCountry;
  std::optional<std::string> FMobilePhone;
  std::optional<std::string> FPhoneNo;
  std::optional<std::string> FCity;
  std::optional<std::string> FPOBox;
  std::optional<std::string> FAddress;
  std::optional<std::string> FFirstName;
};

struct TCustomerParams {
  TParamField<std::int32_t> CustomerID;
  TParamField<std::string> AccountNo;
  TParamField<std::string> ExtCustNo;
  TParamField<std::int32_t> Status;
  TParamField<std::int32_t> DataAreaID;  // never sent

  // Every condition inactive and empty; the operators stay.
  void Clear() {
    CustomerID.InitializeField();
    AccountNo.InitializeField();
    ExtCustNo.InitializeField();
    Status.InitializeField();
    DataAreaID.InitializeField();
  }
  // Nothing maps a query parameter onto these conditions: an empty value for every one.
  TValue GetParamValueByName(const TQueryParam& AParam) const;
};

struct TPaymentTerm {
  std::optional<std::int32_t> ID;
  std::optional<std::string> Description;
  std::optional<std::int32_t> DaysOfCredit;  // days until an invoice falls due
  friend bool operator==(const TPaymentTerm&, const TPaymentTerm&) = default;
};

struct TPaymTermParam {
  TParamField<std::int32_t> ID;
};

struct TEcoLayout {
  std::optional<std::int32_t> LayoutNumber;
  std::optional<std::string> Reportname;
  std::optional<std::int32_t> Nrv_ReportID;
  std::optional<std::string> SelfPath_;  // "Self": read from replies only
  std::optional<std::int16_t> DataAreaID;
  friend bool operator==(const TEcoLayout&, const TEcoLayout&) = default;
};

struct TEcoLayoutParam {
  TParamField<std::int32_t> LayoutNumber;
  TParamField<std::int32_t> Nrv_ReportID;
};

// The customers of the customer fetch in ascending order of CustomerID (an empty ID counts as
// 0); customers with equal IDs keep the order they were added in. The guarded operations hold
// the lock for their whole work; CustomerList hands out the list itself, unguarded.
class TCustomerList {
 public:
  TCustomerList() = default;
  TCustomerList(const TCustomerList&) = delete;
  TCustomerList& operator=(const TCustomerList&) = delete;

  // A copy of ACustomer after every customer whose ID is not greater.
  void AddCustomer(const TCustomerRec& ACustomer);
  // The same for a whole batch in one step, in O((n + m) log m) however the batch is ordered:
  // the decoder adds a reply's customers so. The batch keeps its own order among equal IDs.
  void AddCustomers(std::vector<TCustomerRec> ACustomers);
  void Clear();
  // The ID of the last customer (the greatest), 0 when its ID is empty. Throws
  // std::logic_error on an empty list, which has no last customer.
  std::int32_t GetLastRecID() const;

  const std::vector<TCustomerRec>& CustomerList() const { return FCustomerList; }
  // A new list holding copies of all customers, taken under the lock.
  std::vector<TCustomerRec> CustomerArray() const;

 private:
  mutable std::mutex FLock;
  std::vector<TCustomerRec> FCustomerList;
};

}  // namespace tidora
