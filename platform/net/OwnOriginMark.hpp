#pragma once
// The mark of a request the app's web process extension let go to a local address: the header
// kHeader with a secret only the app and its extension know (the token the app gives its
// extension as WebKit starts it, ExtensionHandshake.hpp). The app's proxy lets a request reach an
// origin of the app's own pages only when it carries the mark, and takes it off before the
// request goes on (ResolvingProxy.hpp): a request that never passed the extension (a worker's,
// a WebSocket) reaches no origin of the app's. The extension sets it on plain http requests to
// local hosts only (the app's own origins are plain http, so the proxy reads it), and takes it
// off every other request: no server of the internet learns it.
namespace own_origin_mark {

inline constexpr const char* kHeader = "X-Vorlix-Local";

} // namespace own_origin_mark
