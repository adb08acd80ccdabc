#pragma once
// The ports browsers never connect to, the Fetch standard's "bad ports" (mail, news, chat and the
// other services a page could otherwise be made to talk to): WebKit drops a page's navigation to
// one in the web process, before it asks anyone or says anything.
bool isBlockedPort(int port);
