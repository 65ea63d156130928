#pragma once
#include <memory>

#include "host/platform/game_services.h"
#include "host/platform/webdav_client.h"

namespace host {

// Names of what the WebDAV back end keeps on the server besides the saved games themselves.
inline const DavProperty kSavedGameDescription{"urn:maskfall:cloud-save", "description"};
inline const DavProperty kPlayerId{"urn:maskfall:cloud-save", "player-id"};

// Game services on a WebDAV folder over HTTPS: each saved game is one file of the folder, its
// description a property of the file, and the player's stable id a property of the folder, written
// by the first sign-in. Requests run one at a time, polled once a frame.
//
// Sign-in reads the folder (PROPFIND). Open reads a saved game's entity tag and description; read
// fetches its data (GET) and makes sure it is the version opened; commit writes it only over that
// version (If-Match; If-None-Match: * for a new one). Apache gives weak tags in the second after a
// write, which If-Match never meets: the reads whose tag a write will name wait for the strong one,
// and a write over a weak tag first compares it with the version there. When another device wrote in between,
// the commit keeps its own data (it is the most recent save) and copies the other version first to
// "<name>.conflict-<date-time>" beside it.
std::unique_ptr<GameServices> MakeWebDavGameServices(DavAccount account);

} // namespace host
