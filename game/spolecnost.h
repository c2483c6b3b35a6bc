#pragma once

#include <vector>

#include "base/int16.h"

namespace kavrin {

// The company: everything the game knows, shared by every phase of the day.
struct Spolecnost {
    // Game quantities, with their starting values.
    Int16 penize = 0;      // money, $
    Int16 lide = 10;       // miners
    Int16 tech = 0;        // technology level, one per machine bought
    Int16 sklads = 0;      // ore in stock, t
    Int16 skladj = 0;      // food in stock, pieces
    Int16 surovina = 100;  // price paid for ore, $ per t
    Int16 jidlo = 85;      // price of food, $ per piece
    Int16 kolo = 0;        // the current day; the first day is 1
    Int16 sur = 0;         // ore tally, scored at the end
    Int16 drn = 1;         // number of the next joke to tell

    // History by day number (entry 0 is never written): the food price, the
    // miners and the ore price after each day's menu. It grows with the game,
    // so long games keep every day.
    std::vector<Int16> jido, lido, suro;

    // Scratch values that every phase shares and nothing resets: a prompt
    // that receives no number goes on with what they last held.
    Int16 k, z, i, o, p, j;
    Int16 volba;  // menu choice
};

}  // namespace kavrin
