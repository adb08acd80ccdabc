#pragma once
// The peer's catalogue, the same for every account: the card products, each dressed (face, small
// face, header picture, colours) and with its benefits (written when the store has none or holds
// an earlier run's seed, so a later run keeps what a tester wrote), and the currency rates and
// the version record (kept in memory by the sandbox, written every run).
namespace devserver {

class Sandbox;

void seedCatalogue(Sandbox& sandbox);

} // namespace devserver
