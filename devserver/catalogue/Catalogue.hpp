#pragma once
// The peer's catalogue, the same for every account: the card products (with their styles,
// written only when the store has none, so a later run keeps them), and the currency rates and
// the version record (kept in memory by the sandbox, written every run).
namespace devserver {

class Sandbox;

void seedCatalogue(Sandbox& sandbox);

} // namespace devserver
