#pragma once

#include <string>
#include <vector>

class Database;

// Sample experiments for a new database, and the measurements and status changes of the
// running ones as time goes on, so every window of the client has something real to show.
namespace DemoData {

// Fills an empty database: the DEFAULT device configuration, experiments on the eight
// devices in every state, their set-up and status rows and their measurement histories.
// passPhraseHash protects the secure experiments. All in one transaction.
void fill(Database &db, const std::string &passPhraseHash, double now, int tickSeconds);

// One step of every running experiment: a measurement row per filter, and its status row
// moved on. An experiment that reaches its planned number of rows is stopped on its device
// and its record ends "finished". Returns how many experiments moved. All in one transaction.
int advance(Database &db, double now);

// Joins list items with sep, quoting an item that holds a blank, a control character, the
// separator or a double quote, so the client's list splitting gives the items back.
std::string joinList(const std::vector<std::string> &items, char sep);

} // namespace DemoData
