#include "devserver/store/Migrations.hpp"

#include "devserver/store/PhoneKeyMigration.hpp"
#include "devserver/store/SecretsMigration.hpp"

namespace devserver {

const std::vector<Migration>& migrations()
{
    static const std::vector<Migration> list = {
        // Accounts and the tokens issued to them: what the first builds made (with IF NOT
        // EXISTS, since they made it without recording a version).
        {1, R"(
CREATE TABLE IF NOT EXISTS accounts (
  email TEXT PRIMARY KEY NOT NULL,
  id INTEGER NOT NULL UNIQUE,
  password TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  token TEXT PRIMARY KEY NOT NULL,
  email TEXT NOT NULL REFERENCES accounts(email)
);
)"},
        // Each account's state: its own record's fields, its cards and its wallet assets, one row
        // per card and per currency, the records' fields as columns (RecordColumns.hpp).
        {2, R"(
ALTER TABLE accounts ADD COLUMN nickname TEXT;
ALTER TABLE accounts ADD COLUMN invite_code TEXT;
CREATE TABLE cards (
  row_id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  balance TEXT, card_asset_id INTEGER, card_holder TEXT, card_id INTEGER, card_number TEXT, currency TEXT,
  currency_icon TEXT, currency_symbol TEXT, daily_atm_limit TEXT, daily_consumption_limit TEXT,
  decimal_places INTEGER, expire_month TEXT, expire_year TEXT, feature TEXT, fee_month TEXT, last4 TEXT,
  level INTEGER, name TEXT, network TEXT, recharge_fee_rate TEXT, status TEXT, style_config TEXT, type TEXT,
  user_id INTEGER, cancel_reason TEXT
);
CREATE INDEX cards_by_account ON cards(account);
CREATE TABLE assets (
  row_id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  asset_id INTEGER, balance TEXT, currency TEXT, decimal_places INTEGER, default_asset INTEGER, icon TEXT,
  symbol TEXT, type TEXT, user_id INTEGER,
  UNIQUE (account, currency)
);
)"},
        // Money: the ledger of every movement of a balance (Money.hpp), and the answers to recent
        // money requests, by digest of account, route and body (Sandbox.hpp).
        {3, R"(
CREATE TABLE movements (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  from_holder TEXT NOT NULL, from_row INTEGER NOT NULL,
  to_holder TEXT NOT NULL, to_row INTEGER NOT NULL,
  amount TEXT NOT NULL, note TEXT NOT NULL, at INTEGER NOT NULL
);
CREATE TABLE recent_requests (
  digest TEXT PRIMARY KEY NOT NULL,
  at INTEGER NOT NULL, status INTEGER NOT NULL, content_type TEXT NOT NULL, body TEXT NOT NULL
);
)"},
        // A token replaced by a refresh keeps working for a grace period (AccountStore.hpp).
        {4, R"(
ALTER TABLE tokens ADD COLUMN replaced_at INTEGER;
ALTER TABLE tokens ADD COLUMN successor TEXT;
)"},
        // Each account's identity-verification status; an account without a row never submitted
        // (SandboxIdentity.hpp).
        {5, R"(
CREATE TABLE identity_status (
  account INTEGER PRIMARY KEY NOT NULL REFERENCES accounts(id),
  status TEXT NOT NULL,
  reject_reason TEXT NOT NULL
);
)"},
        // The last verification code issued for each destination and channel (CodeStore.hpp).
        {6, R"(
CREATE TABLE codes (
  dest TEXT NOT NULL,
  type TEXT NOT NULL,
  code TEXT NOT NULL,
  PRIMARY KEY (dest, type)
);
)"},
        // Each account's uploaded pictures, by the path the pictures are served at (their bytes
        // are in the pictures folder, Pictures.hpp; SandboxCommon.hpp).
        {7, R"(
CREATE TABLE uploads (
  path TEXT PRIMARY KEY NOT NULL,
  account INTEGER NOT NULL REFERENCES accounts(id),
  purpose TEXT NOT NULL,
  size INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX uploads_by_account ON uploads(account);
)"},
        // Transfers between accounts, which give each account its recent payees
        // (SandboxTransfers.hpp).
        {8, R"(
CREATE TABLE transfers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  payer INTEGER NOT NULL REFERENCES accounts(id),
  payee INTEGER NOT NULL REFERENCES accounts(id),
  asset_id INTEGER NOT NULL, currency TEXT NOT NULL, amount TEXT NOT NULL, at INTEGER NOT NULL
);
CREATE INDEX transfers_by_payer ON transfers(payer);
)"},
        // The card products anyone may apply for, in the order they are offered, the product
        // record's fields as columns.
        {9, R"(
CREATE TABLE card_products (
  row_id INTEGER PRIMARY KEY AUTOINCREMENT,
  create_time TEXT, currency TEXT, currency_icon TEXT, currency_id INTEGER, currency_symbol TEXT,
  daily_atm_limit TEXT, daily_consumption_limit TEXT, decimal_places INTEGER, enable_activity INTEGER,
  feature TEXT, fee_issuing TEXT, fee_kyc TEXT, fee_month TEXT, id INTEGER, level INTEGER, name TEXT,
  network TEXT, recharge_fee_rate TEXT, status TEXT, style_config TEXT, type TEXT, update_time TEXT
);
)"},
        // Each account's region (the user record's "regionCode"), and its latest identity
        // submission (SandboxIdentity.hpp).
        {10, R"(
ALTER TABLE accounts ADD COLUMN region_code TEXT;
CREATE TABLE identity_submissions (
  account INTEGER PRIMARY KEY NOT NULL REFERENCES accounts(id),
  birthday TEXT NOT NULL, document_no TEXT NOT NULL, document_type TEXT NOT NULL, photos TEXT NOT NULL,
  region TEXT NOT NULL, mobile TEXT NOT NULL, first_name TEXT NOT NULL, last_name TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX identity_submissions_by_document ON identity_submissions(document_no);
)"},
        // Each account's delivery addresses, the address form's fields as columns; the row's number
        // is the address's id (SandboxAddresses.hpp).
        {11, R"(
CREATE TABLE addresses (
  row_id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  city TEXT, country TEXT, create_time TEXT, is_default INTEGER NOT NULL DEFAULT 0, detailed_address TEXT,
  email TEXT, first_name TEXT, last_name TEXT, mobile TEXT, post_code TEXT, province TEXT, street TEXT,
  update_time TEXT
);
CREATE INDEX addresses_by_account ON addresses(account);
)"},
        // Each account's card bills, per card asset, the bill record's fields as columns
        // (SandboxBills.hpp).
        {12, R"(
CREATE TABLE card_bills (
  row_id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  card_asset_id INTEGER NOT NULL,
  amount TEXT, amount_remain TEXT, asset_id INTEGER, currency TEXT, decimal_places INTEGER, icon TEXT, status TEXT,
  symbol TEXT, time INTEGER, title TEXT, user_id INTEGER
);
CREATE INDEX card_bills_by_card ON card_bills(account, card_asset_id, time);
)"},
        // Each card's secrets, apart from the card's row so that no list carries them: its card
        // data (the card-data record's fields as columns; for a card of an issuing channel that
        // keeps them itself, the channel and the address to fetch them from) and a digest of its
        // PIN (SandboxCardSecrets.hpp).
        {13, R"(
CREATE TABLE card_secrets (
  account INTEGER NOT NULL REFERENCES accounts(id),
  card_id INTEGER NOT NULL,
  card_holder TEXT, card_number TEXT, card_cvv TEXT, expire_month TEXT, expire_year TEXT,
  decimal_places INTEGER, channel TEXT, url TEXT,
  pin_digest TEXT,
  PRIMARY KEY (account, card_id)
);
)"},
        // Each account's own invitation code and the time it signed up (SandboxInvites.hpp).
        {14, R"(
ALTER TABLE accounts ADD COLUMN own_invite_code TEXT;
ALTER TABLE accounts ADD COLUMN registered_at INTEGER;
)"},
        // Each account's exchanges between its wallet assets (SandboxExchange.hpp).
        {15, R"(
CREATE TABLE exchanges (
  row_id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  create_time INTEGER NOT NULL,
  from_amount TEXT NOT NULL, from_asset_id INTEGER NOT NULL, from_currency TEXT NOT NULL,
  to_amount TEXT NOT NULL, to_asset_id INTEGER NOT NULL, to_currency TEXT NOT NULL
);
CREATE INDEX exchanges_by_account ON exchanges(account, row_id);
)"},
        // The phone number registered for each card (SandboxCardPhone.hpp).
        {16, R"(
ALTER TABLE cards ADD COLUMN country_code TEXT;
ALTER TABLE cards ADD COLUMN mobile_phone TEXT;
)"},
        // The fund flows of wallet assets, one row per movement (SandboxFundFlow.hpp).
        {17, R"(
CREATE TABLE fund_flows (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  asset_id INTEGER NOT NULL, at INTEGER NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL,
  amount TEXT NOT NULL, status TEXT NOT NULL, remain TEXT NOT NULL
);
CREATE INDEX fund_flows_by_month ON fund_flows (account, asset_id, at);
)"},
        // Each card application as sent, beside the card it made (SandboxCardApplications.hpp).
        {18, R"(
CREATE TABLE card_applications (
  row_id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  card_id INTEGER NOT NULL,
  category_id INTEGER, pay_asset_id INTEGER, issuing_fee TEXT, card_suffix TEXT, embossed_name TEXT,
  need_delivery INTEGER, address_id INTEGER, client_card_photo TEXT
);
CREATE INDEX card_applications_by_account ON card_applications(account);
)"},
        // Each account's USDT withdraws to outside addresses (SandboxCryptoWithdraws.hpp).
        {19, R"(
CREATE TABLE crypto_withdraws (
  row_id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  address TEXT NOT NULL, network TEXT NOT NULL, withdraw_amount TEXT NOT NULL, receive_amount TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX crypto_withdraws_by_account ON crypto_withdraws(account);
)"},
        // The user record's own fields beside the nickname: its mobile number, profile photo (a
        // picture path of this peer, or an outside address) and language (SandboxAccounts.hpp).
        {20, R"(
ALTER TABLE accounts ADD COLUMN mobile TEXT;
ALTER TABLE accounts ADD COLUMN profile_photo TEXT;
ALTER TABLE accounts ADD COLUMN locale TEXT;
)"},
        // Each account's own USDT deposit address on each network, made when it first asks
        // (SandboxDeposits.hpp).
        {21, R"(
CREATE TABLE deposit_addresses (
  address TEXT PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(id),
  network TEXT NOT NULL,
  UNIQUE (account, network)
);
)"},
        // Each account's free-card participations: the category, the start and the time allowed,
        // the amounts and the status (SandboxFreeCards.hpp).
        {22, R"(
CREATE TABLE free_card_participations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  category_id INTEGER NOT NULL,
  card_id INTEGER NOT NULL DEFAULT 0, card_number TEXT NOT NULL DEFAULT '',
  create_time INTEGER NOT NULL, time_limit INTEGER NOT NULL,
  recharged_amount TEXT NOT NULL, required_amount TEXT NOT NULL,
  status TEXT NOT NULL, update_time INTEGER NOT NULL
);
CREATE INDEX free_card_participations_by_account ON free_card_participations(account, category_id);
)"},
        // What keeps one account from another's things and codes from being guessed:
        // - the last number each sequence gave (NumberSequence.hpp), from the highest in use, so
        //   that a deleted account's number, card id or card-asset id goes to no one else;
        // - the deposit addresses of deleted accounts, kept so that none is made again and a
        //   deposit to one is refused (SandboxDeposits.hpp);
        // - each code's time of issue and wrong tries (CodeStore.hpp); a code issued before has
        //   time 0, so it is void;
        // - each token's sign-in chain, the first token of its sign-in (AccountStore.hpp), found
        //   for a replaced one by walking back its successors;
        // - the phone numbers each account verified with an SMS code, and when (SandboxCardPhone.hpp).
        {23, R"(
CREATE TABLE number_sequences (
  name TEXT PRIMARY KEY NOT NULL,
  last INTEGER NOT NULL
);
INSERT INTO number_sequences (name, last) SELECT 'account', COALESCE(MAX(id), 10000) FROM accounts;
INSERT INTO number_sequences (name, last) SELECT 'card', COALESCE(MAX(card_id), 0) FROM cards;
INSERT INTO number_sequences (name, last) SELECT 'card_asset', COALESCE(MAX(card_asset_id), 0) FROM cards;
CREATE TABLE closed_deposit_addresses (
  address TEXT PRIMARY KEY NOT NULL,
  network TEXT NOT NULL
);
ALTER TABLE codes ADD COLUMN issued_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE codes ADD COLUMN wrong_tries INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tokens ADD COLUMN chain TEXT;
WITH RECURSIVE walk(token, root) AS (
  SELECT token, token FROM tokens WHERE token NOT IN (SELECT successor FROM tokens WHERE successor IS NOT NULL)
  UNION
  SELECT t.token, walk.root FROM walk JOIN tokens p ON p.token = walk.token JOIN tokens t ON t.token = p.successor
)
UPDATE tokens SET chain = COALESCE((SELECT root FROM walk WHERE walk.token = tokens.token), token);
CREATE INDEX tokens_by_chain ON tokens(chain);
CREATE TABLE verified_phones (
  account INTEGER NOT NULL REFERENCES accounts(id),
  dest TEXT NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (account, dest)
);
)"},
        // The repeat guard looks up and prunes its answers by time (Sandbox.hpp); each card keeps
        // the wallet asset (its row) that last topped it up, which takes its balance back when
        // the card is cancelled (SandboxCards.hpp).
        {24, R"(
CREATE INDEX recent_requests_by_time ON recent_requests(at);
ALTER TABLE cards ADD COLUMN funded_from INTEGER;
)"},
        // Verification codes (CodeStore.hpp): each serves one operation, then it is spent; an
        // address is kept in one form, an e-mail address in lower case and a phone number
        // without separators (of two codes that meet in one form the newer stays); only the
        // channels "EMAIL" and "PHONE" are kept.
        {25, R"(
ALTER TABLE codes ADD COLUMN spent INTEGER NOT NULL DEFAULT 0;
DELETE FROM codes WHERE type NOT IN ('EMAIL', 'PHONE');
CREATE TEMP VIEW code_keys AS
  SELECT rowid AS id, type, issued_at,
         CASE WHEN instr(dest, '@') > 0 THEN lower(dest)
              WHEN dest LIKE '+%' THEN replace(replace(dest, '-', ''), ' ', '')
              ELSE dest END AS address
  FROM codes;
DELETE FROM codes WHERE rowid IN (
  SELECT older.id FROM code_keys older JOIN code_keys newer
    ON newer.address = older.address AND newer.type = older.type AND newer.id <> older.id
   AND (newer.issued_at > older.issued_at OR (newer.issued_at = older.issued_at AND newer.id > older.id)));
UPDATE codes SET dest = (SELECT address FROM code_keys WHERE id = codes.rowid);
DROP VIEW code_keys;
)"},
        // One account per e-mail address however it is cased (AccountStore.hpp): each account's
        // address in its one form, to find it by (accounts that differ only in case both stay);
        // and a verified phone number in its one form, without separators or the zeros after its
        // country code (AddressKey.hpp), read as the app sends it, "+CC-NUMBER" (of two that meet
        // in one form one stays). A phone code issued before keeps its key: one of a number with a
        // zero after its country code is not found again (it was void within ten minutes anyway).
        {26, R"(
ALTER TABLE accounts ADD COLUMN email_key TEXT;
UPDATE accounts SET email_key = CASE WHEN instr(email, '@') > 0 THEN lower(email) ELSE email END;
CREATE INDEX accounts_by_email_key ON accounts(email_key);
UPDATE OR REPLACE verified_phones
   SET dest = '+' || substr(dest, 2, instr(dest, '-') - 2) || ltrim(substr(dest, instr(dest, '-') + 1), '0')
 WHERE dest GLOB '+[0-9]*-[0-9]*' AND substr(dest, 2) NOT GLOB '*[^0-9-]*' AND dest NOT GLOB '*-*-*';
)"},
        // The wrong code tries of each address (in its one form) and when, which bound the tries
        // over an hour and a day (CodeStore.hpp).
        {27, R"(
CREATE TABLE code_wrong_tries (
  dest TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX code_wrong_tries_by_dest ON code_wrong_tries(dest, at);
CREATE INDEX code_wrong_tries_by_time ON code_wrong_tries(at);
)"},
        // Phone numbers in their E.164 form (AddressKey.hpp): the codes, verified numbers, wrong
        // tries and phone-number accounts of earlier builds brought to it (PhoneKeyMigration.hpp).
        {28, "", bringPhoneKeysToE164},
        // Counts kept apart by whose they are (AttemptLog.hpp, Askers.hpp): a code per address,
        // channel and holder (a signed-in session, a known device, or strangers: ""), the
        // attempts bounded over time (wrong codes moved over as strangers'), the devices each
        // account has signed in on.
        {29, R"(
CREATE TABLE codes_by_holder (
  dest TEXT NOT NULL,
  type TEXT NOT NULL,
  holder TEXT NOT NULL DEFAULT '',
  code TEXT NOT NULL,
  issued_at INTEGER NOT NULL DEFAULT 0,
  wrong_tries INTEGER NOT NULL DEFAULT 0,
  spent INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (dest, type, holder)
);
INSERT INTO codes_by_holder (dest, type, holder, code, issued_at, wrong_tries, spent)
  SELECT dest, type, '', code, issued_at, wrong_tries, spent FROM codes;
DROP TABLE codes;
ALTER TABLE codes_by_holder RENAME TO codes;
CREATE TABLE attempts (
  kind TEXT NOT NULL,
  subject TEXT NOT NULL,
  holder TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX attempts_by_subject ON attempts(kind, subject, holder, at);
CREATE INDEX attempts_by_holder ON attempts(kind, holder, at);
CREATE INDEX attempts_by_time ON attempts(at);
INSERT INTO attempts (kind, subject, holder, at) SELECT 'code', dest, '', at FROM code_wrong_tries;
DROP TABLE code_wrong_tries;
CREATE TABLE known_devices (
  account INTEGER NOT NULL REFERENCES accounts(id),
  device TEXT NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (account, device)
);
)"},
        // A device is known by a secret this peer gave it, never by the identifier it states
        // (Askers.hpp): each account's devices by the digest of their secret. The devices known
        // by identifier are forgotten, and with them the codes and counts kept for them: such a
        // device is a stranger's until its next sign-in makes it known again. Strangers' sends
        // are counted per network (NetworkBounds.hpp): a send of before counts for its address;
        // a signed-in session's SMS sends of before are forgotten (they are counted per account).
        {30, R"(
CREATE TABLE device_secrets (
  account INTEGER NOT NULL REFERENCES accounts(id),
  digest TEXT NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (account, digest)
);
CREATE INDEX device_secrets_by_digest ON device_secrets(digest);
DROP TABLE known_devices;
DELETE FROM codes WHERE holder LIKE 'device:%';
DELETE FROM attempts WHERE holder LIKE 'device:%';
UPDATE attempts SET holder = 'address' WHERE kind = 'send';
DELETE FROM attempts WHERE kind = 'session-sms-send';
)"},
        // Each sign-in's time, so that an account keeps its newest kSessionsPerAccount sign-ins
        // (AccountStore.hpp); the sign-ins of before count as the oldest.
        {31, R"(
ALTER TABLE tokens ADD COLUMN signed_in_at INTEGER NOT NULL DEFAULT 0;
CREATE INDEX tokens_by_email ON tokens(email);
)"},
        // A device's secret replaced at a sign-in stays known for a while, in case the answer
        // that carried the new one was lost (Askers.hpp): when it was replaced, and by which.
        {32, R"(
ALTER TABLE device_secrets ADD COLUMN replaced_at INTEGER;
ALTER TABLE device_secrets ADD COLUMN successor TEXT;
)"},
        // A verified e-mail code proves its sign-in for one sensitive operation
        // (OperationProofs.hpp): the sign-in (the first token of its chain) and when.
        {33, R"(
CREATE TABLE operation_proofs (
  session TEXT PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(id),
  at INTEGER NOT NULL
);
)"},
        // A refreshed token's repeat goes only to the device that asked first (AccountStore.hpp):
        // the digest of the device secret it carried. Every request shows its device's secret
        // (Askers.hpp): the secrets it replaced are found by their successor.
        {34, R"(
ALTER TABLE tokens ADD COLUMN refreshed_by TEXT;
CREATE INDEX device_secrets_by_successor ON device_secrets(successor);
)"},
        // Nothing the store keeps signs anyone in (SecretsMigration.hpp): passwords, tokens and
        // codes as digests, a refreshed token's successor sealed under the token it replaced; the
        // answers kept in clear for repeats go. Its step makes the tokens' table anew, with the
        // column successor_sealed and the token unique by the index tokens_by_token (a store that
        // ran it before that keeps `token TEXT PRIMARY KEY`: both behave alike).
        {35, R"(
DELETE FROM recent_requests;
)", keepSecretsAsDigests},
        // Only the device a sign-in was made on refreshes its tokens (AccountStore.hpp): the
        // digest of the device secret its answer gave. A kept answer is given again with its
        // header lines (a sign-in's device cookie, RepeatGuard.hpp), sealed as its body is; the
        // answers kept without them go.
        {36, R"(
ALTER TABLE tokens ADD COLUMN device TEXT;
ALTER TABLE recent_requests ADD COLUMN headers TEXT NOT NULL DEFAULT '';
DELETE FROM recent_requests;
)"},
        // The store's key is checked against a value the store keeps (KeyCheck.hpp): a key lost
        // makes the answers kept under it lost, and what they guarded waits their window out. A
        // kept answer names who asked (keyed digests of its device secrets, or of its network
        // address), so that its cookie goes back only to that device (RepeatGuard.hpp).
        {37, R"(
CREATE TABLE store_key (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  check_value TEXT NOT NULL,
  lost_answers_at INTEGER
);
ALTER TABLE recent_requests ADD COLUMN asked_by TEXT NOT NULL DEFAULT '';
)"},
    };
    return list;
}

} // namespace devserver
