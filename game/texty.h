#pragma once

#include <string_view>

#include "screen/cp852.h"

// Every text the game shows, in one place, as the player reads them. They are
// written here in UTF-8 and stored in code page 852. The spelling is the
// game's own and stays as it is.
//
// The Czech texts are the game; other languages translate them. N_ marks a
// text for translation: xgettext collects every N_("...") of this file into
// po/kavrin.pot, with the TRANSLATORS: comment above it, and the texts are
// the message ids of po/*.po exactly as they stand here. The phases show
// each text through tr() (game/jazyky.h), in the language of the game.
#define N_(text) text##_852

namespace kavrin::texty {

// Start-up failure.
inline constexpr std::string_view graphics_error = "Graphics error: %s\n"_852;
inline constexpr std::string_view press_to_halt = "Press any key to halt:"_852;

// Title and introduction.
// TRANSLATORS: the title screen, in large stroked letters centred on the
// screen; at most about 30 characters. Kavrin is the game, Druvelo the company.
inline constexpr std::string_view titul = N_("Kavrin      Druvelo.");
// TRANSLATORS: the welcome on row 3, from column 7. The line of hyphens below
// it ends one column after it: keep that, changing the hyphens if need be.
inline constexpr std::string_view vitejte = N_("\n \n      Vítejte v nové textově obchodní hře Kavrin");
// TRANSLATORS: 34 hyphens and the company, ending one column after the
// welcome above.
inline constexpr std::string_view oddelovac = N_("\n \n      ----------------------------------(Druvelo)");
// TRANSLATORS: the credits, on rows 7, 9 and 11. The blank before the
// first line break ends the row above.
inline constexpr std::string_view programovani = N_(" \n \n Programing: tým Kavrin");
inline constexpr std::string_view testovani = N_(" \n \n Testing: tým Kavrin");
inline constexpr std::string_view pozdrav = N_(" \n \n Zdravím všechny hráče z celého světa !!");
// TRANSLATORS: the 19 line breaks put the address on the last row, 30: keep
// them all, and the address short, or the screen scrolls.
inline constexpr std::string_view adresa =
    N_(" \n \n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n Adress: tým Kavrin, projekt Kavrin ");
inline constexpr std::string_view intro_file = "kavint.txt";

// Daily report.
// TRANSLATORS: the first line of every day; keep it 45 characters long.
inline constexpr std::string_view hlavicka = N_("______ Druvelo ________ 29.11.1998 __________\n\n");
inline constexpr std::string_view den = N_("Je %d den.\n");
inline constexpr std::string_view penize = N_("%d $\n");
inline constexpr std::string_view hornici = N_("Horniků máš %d .\n");
inline constexpr std::string_view level = N_("Technický level %d.\n");
inline constexpr std::string_view sklad = N_("Na sklade máš %d t surovin a %d ks jídla.\n");
// TRANSLATORS: no line break at the end: the sale prompt starts with one.
// The first number is the ore price, the second the food price.
inline constexpr std::string_view ceny = N_("Cena 1t rudy je %d $ , cena 1 jídla je %d $");

// Ore sale.
// TRANSLATORS: a prompt: the player types a number right after it, on the
// same row, so leave room for 6 characters before column 80.
inline constexpr std::string_view prodej = N_("\nKolik surovin prodáš:");

// Daily events.
// TRANSLATORS: the event messages. The blank before the line break of this
// one is the game's own. The last two end without a line break: the feeding
// report after them starts with two.
inline constexpr std::string_view zaval = N_("Zával v dole bylo zavaleno %d horniků. \n");
inline constexpr std::string_view zlodej = N_("Zloděj ti ukradl %d peněz.\n");
inline constexpr std::string_view pokles_ceny = N_("Cena surovin se snížila o %d $.\n");
inline constexpr std::string_view dar = N_("Někdo obdaroval tvoji společnost částkou %d $.\n");
inline constexpr std::string_view prekupnik = N_("Překupník ti nabizí jídlo za %d $.\n");
// TRANSLATORS: the number is how many pieces the money buys; the player
// types the amount on the next row.
inline constexpr std::string_view prekupnik_kolik = N_("Můžeš koupit %d ks jídla , kolik kopiš?.\n");
inline constexpr std::string_view prichod = N_("Přišlo %d horniků.");
inline constexpr std::string_view epidemie = N_("Mezi horniky vypukla epidemie, zahynulo %d horniků.");

// Feeding.
inline constexpr std::string_view mas = N_("\n\nMaš %d $.");
inline constexpr std::string_view vyjde = N_("\nVýjde ti koupit %d kusů jídla.");
// TRANSLATORS: a prompt: the number is typed after it, on the same row.
inline constexpr std::string_view kolik_jidla = N_("\nKolik koupiš jídla . (Nezapomeň 1 jídlo jeden horník):");
inline constexpr std::string_view odeslo = N_("Odešlo %d horniků.");

// Menu.
// TRANSLATORS: the menu; keep the numbers and the layout "0-...,1-...".
inline constexpr std::string_view menu =
    N_("\nZvol jednu možnost:0-nic,1-nákup horniků,2-nákup technologie,3-úplatky.\n");
inline constexpr std::string_view menu_konec = N_("10-Konec hry bez skore.\n");

// Investments.
inline constexpr std::string_view muzes_horniku = N_("\nMůžeš koupit %d horniků.\n");
// TRANSLATORS: a prompt: the number is typed after it, on the same row.
inline constexpr std::string_view kolik_horniku = N_("Kolik chceš koupit nových horníků(1 horník 200$):");
// TRANSLATORS: a heading, underlined by the next text: after the line
// break both have the same number of characters.
inline constexpr std::string_view technologie = N_("\nNákup technologie");
// TRANSLATORS: the underline of the heading above, one character per
// letter.
inline constexpr std::string_view technologie_cara = N_("\n¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨");
inline constexpr std::string_view tvuj_level = N_("\nTvůj důl má technický level %d.\n");
// TRANSLATORS: the braces and what stands between them are shown as they
// are. The player types the number of machines on the next row.
inline constexpr std::string_view stroje = N_("Můžeš dokoupit %d strojů.{(tech+1)*500}\n");
inline constexpr std::string_view kontakty = N_("\nDíky tvým kontaktům , můžeš zvýšit výkupni ceny rudy.\n");
inline constexpr std::string_view uplatek =
    N_("O jeden dolar za tunu  zaplatíš 400$,můžeš si dovolit o %d$ změnit cenu.\n");

// Jokes.
// TRANSLATORS: the line before a joke, which starts on the row after the
// blank one. Keep it within 79 characters.
inline constexpr std::string_view vtip_uvod =
    N_("\nNováčci ti jsou vděční za práci a hýři samým vtipem , jeden jsi zaslechl.\n\n");
inline constexpr std::string_view joke_file = "VTIPY.TXT";

// History chart.
// TRANSLATORS: the chart's legend, stroked and centred on a point; short.
inline constexpr std::string_view legenda_jidlo = N_("Jídlo $");
inline constexpr std::string_view legenda_suroviny = N_("Suroviny $");
inline constexpr std::string_view legenda_hornici = N_("Horníci");

// Told beside the screen, never on it: the chart in words, for a screen
// reader. The game itself never shows these.
namespace told {
// TRANSLATORS: one line for a screen reader after each day's chart: the day,
// the food price, the ore price and the miners as the chart draws them; then
// the key that asks for the history.
inline constexpr std::string_view graf = N_("Graf, den %d: jídlo %d $, suroviny %d $, horníci %d. Klávesa H: historie.");
// TRANSLATORS: the line over the history table: its first and last day.
inline constexpr std::string_view historie = N_("Historie, dny %d až %d:");
// TRANSLATORS: the head of the history table's first column; the others
// are the chart's legend.
inline constexpr std::string_view den = N_("Den");
inline constexpr std::string_view all[] = {graf, historie, den};
}  // namespace told

// Game over.
// TRANSLATORS: the summary: keep every line break and the blanks before
// the words, which place the three sentences on rows 5, 9 and 12.
inline constexpr std::string_view vydrzel = N_("\n\n\n\n                  Ve své funkci jsi vydržel %d dnů.\n\n");
inline constexpr std::string_view vytezil = N_("\n\n                Za celou hru jsi vytěžil %d tun rudy.");
inline constexpr std::string_view skore = N_("\n\n\n                           Tvé skore je %d . ");
// TRANSLATORS: the closing caption, in large stroked letters; at most
// about 16 characters.
inline constexpr std::string_view konec_hry = N_("Konec hry!");

}  // namespace kavrin::texty

#undef N_
