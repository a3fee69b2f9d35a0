// The opening database as the front end sees it: opening a database file
// (YXSETDATABASE and the DATABASE start-up option), saving it when it is
// switched off, replaced or the engine ends, and listing what it knows about
// the moves of a position (YXQUERYDATABASEALL).
//
// Threads: the command thread. The search thread adds a finished search's
// records to the Engine's database after it has answered, so every handler
// that replaces the database or switches its use waits for that first.
// YXQUERYDATABASEALL may also run while a search thinks: it reads the record
// list under the database's own lock and the game Position under the Engine's
// positionLock.
#pragma once

#include <string>
#include <string_view>

namespace tavlik {

class Engine;

// Makes `path` the Engine's database: saves and frees the one open before (a
// failed save is answered with one "ERROR ..." line), then loads the file (a
// missing file gives an empty database). A damaged file is answered with one
// "ERROR ..." line and leaves the Engine without a database until the next
// one is set.
void openDatabase(Engine& engine, const std::string& path);

// Saves the Engine's database, if one is open; a failure is answered with one
// "ERROR ..." line. Nothing is written when the records are unchanged.
void saveEngineDatabase(Engine& engine);

// INFO USEDATABASE: switches consulting and extending the database on or off;
// switching off saves it.
void setUseDatabase(Engine& engine, bool on);

// YXSETDATABASE: the path is the command's argument, or, when there is none,
// the next input line. Either way it is taken as typed: file names are
// case-sensitive.
void handleSetDatabase(Engine& engine, const std::string& typedArgument);

// YXQUERYDATABASEALL: reads "x,y" lines up to one containing "DONE" (the
// moves of the position, in order), then lists every stored result for the
// candidate moves of the game Position:
//   MESSAGE DATABASE REFRESH
//   MESSAGE DATABASE <x> <y> <label byte> <score> <depth>   (one per known move)
//   MESSAGE DATABASE DONE
void handleQueryDatabaseAll(Engine& engine);

}  // namespace tavlik
