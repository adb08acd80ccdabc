#pragma once
// The operator's moves of a card along its life, from the application to the person's hands.
// A new card waits as PENDING_ISSUE ("The card is in production, please wait"); then:
//
//   issue EMAIL    the account's newest card in PENDING_ISSUE is made: it gets its number (and
//                  last four digits), its expiry three years on, its holder (the embossed name of
//                  its application, else the name of the identity check, else the e-mail's name,
//                  in capitals) and its card data with a CVV (SandboxCardSecrets.hpp), and goes to
//                  PENDING_DELIVERY ("The card is finished, please wait for the delivery").
//   deliver EMAIL  the account's newest card in PENDING_DELIVERY or DELIVERING has arrived:
//                  ARRIVED ("The card has been delivered, please sign for it", with "Sign For").
//
// The app takes it from there: Sign For (POST "/card/deliverySign") makes it PENDING_ACTIVATION,
// whose "Activate" opens the deposit page; the first top-up makes it ACTIVE (SandboxFunding.hpp).
//
// Each answers one line naming the card and its new status, or "error: ..." (no such account, no
// card waiting for the move) having changed nothing. Runs in the operator command's transaction.
#include <string>

namespace devserver {

struct SandboxState;

std::string issueCard(SandboxState& state, const std::string& email);
std::string deliverCard(SandboxState& state, const std::string& email);

} // namespace devserver
