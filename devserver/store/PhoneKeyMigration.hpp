#pragma once
// Migration 28's step, which SQL cannot take (it needs libphonenumber): every phone number the
// store keeps in its one form (AddressKey.hpp) brought from the earlier form, "+", the country
// code and the digits after it without their leading zeros, to E.164.
// - A key whose digits after the country code start with a 0 kept them as sent: it is read anew.
// - A key of a region that keeps its zeros (Italy's "+39612345678") may have lost one: it was
//   "+39-612345678" or "+39-0612345678". Its codes and verified numbers are deleted (a new code
//   is asked for; both were void within ten minutes anyway), and its wrong tries count for both
//   numbers, so that no bound is loosened.
// - Any other key (the United Kingdom's "+447700900123") is read anew, the same number.
// Two rows that meet in one form keep one: the newer code of the address and channel, the later
// verification of the account and number. An account whose address is a phone number is found
// by its address's new form.
namespace devserver {

class Store;

// Whether every statement succeeded (the migration's transaction rolls back otherwise).
bool bringPhoneKeysToE164(Store& store);

} // namespace devserver
