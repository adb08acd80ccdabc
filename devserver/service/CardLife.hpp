#pragma once
// The operator's moves of a card along its life, from the application to the person's hands.
// A new card waits as PENDING_ISSUE ("The card is in production, please wait"); then:
//
//   issue EMAIL    the account's newest card in PENDING_ISSUE is made: it gets its number (and
//                  last four digits), its expiry three years on, its holder (cardHolderName, as
//                  it is then) and its card data with a CVV (SandboxCardSecrets.hpp), and goes to
//                  PENDING_DELIVERY ("The card is finished, please wait for the delivery").
//   deliver EMAIL  the account's newest card in PENDING_DELIVERY or DELIVERING has arrived:
//                  ARRIVED ("The card has been delivered, please sign for it", with "Sign For").
//
// The app takes it from there: Sign For (POST "/card/deliverySign") makes it PENDING_ACTIVATION,
// whose "Activate" opens the deposit page; the first top-up makes it ACTIVE (SandboxFunding.hpp).
//
// Each answers one line naming the card and its new status, or "error: ..." (no such account, no
// card waiting for the move) having changed nothing. Runs in the operator command's transaction.
//
// The card-progress page shows this life as five steps (a virtual card's as three, cardSteps);
// stepOfStatus says where a card is.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct SandboxState;

std::string issueCard(SandboxState& state, const std::string& email);
std::string deliverCard(SandboxState& state, const std::string& email);

// The name on the account's card `cardId` (of the account whose address is `email`): the
// embossed name of its application, else the name of the identity check, else the e-mail's name,
// in capitals. The card carries it from its application on (SandboxCardApplications.hpp).
std::string cardHolderName(SandboxState& state, std::int64_t account, std::int64_t cardId, const std::string& email);

// The steps of a card's life, in order, as its progress page names them.
enum class CardStep { applied, inProduction, delivered, signedFor, activated };
inline constexpr CardStep kCardSteps[] = {CardStep::applied, CardStep::inProduction, CardStep::delivered,
                                          CardStep::signedFor, CardStep::activated};
// The steps a card of the product `type` goes through: a virtual card ("VIRTUAL") is not
// delivered, so it has no "delivered" and no "signed for"; any other type has all five.
std::vector<CardStep> cardSteps(const std::string& type);

// The step a card of `status` is at: the one under way (PENDING_ISSUE: in production;
// PENDING_DELIVERY and DELIVERING: delivered; ARRIVED: signed for; PENDING_ACTIVATION:
// activated), or for a card past its activation (ACTIVE, LOCKED, SUSPENDED) the last step,
// reached. Nothing for a cancelled card or a status of no step.
std::optional<CardStep> stepOfStatus(const std::string& status);
// Whether a card of `status` has reached its last step (it was activated).
bool isPastActivation(const std::string& status);

// What the progress page shows of one card: its status, product type and name, as stored.
struct CardStage {
    std::string status;
    std::string type;
    std::string name;
};
// The card `cardId` of the account, or nothing when the account has no such card.
std::optional<CardStage> cardStage(SandboxState& state, std::int64_t account, std::int64_t cardId);

} // namespace devserver
