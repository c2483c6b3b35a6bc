#pragma once

#include <string_view>

#include "screen/cp852.h"

// Every text the game shows, in one place, as the player reads them. They are
// written here in UTF-8 and stored in code page 852. The spelling is the
// game's own and stays as it is.
namespace kavrin::texty {

// Start-up failure.
inline constexpr std::string_view graphics_error = "Graphics error: %s\n"_852;
inline constexpr std::string_view press_to_halt = "Press any key to halt:"_852;

// Title and introduction.
inline constexpr std::string_view titul = "Kavrin      Druvelo."_852;
inline constexpr std::string_view vitejte = "\n \n      Vítejte v nové textově obchodní hře Kavrin"_852;
inline constexpr std::string_view oddelovac = "\n \n      ----------------------------------(Druvelo)"_852;
inline constexpr std::string_view programovani = " \n \n Programing: tým Kavrin"_852;
inline constexpr std::string_view testovani = " \n \n Testing: tým Kavrin"_852;
inline constexpr std::string_view pozdrav = " \n \n Zdravím všechny hráče z celého světa !!"_852;
inline constexpr std::string_view adresa =
    " \n \n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n Adress: tým Kavrin, projekt Kavrin "_852;
inline constexpr std::string_view intro_file = "kavint.txt";

// Daily report.
inline constexpr std::string_view hlavicka = "______ Druvelo ________ 29.11.1998 __________\n\n"_852;
inline constexpr std::string_view den = "Je %d den.\n"_852;
inline constexpr std::string_view penize = "%d $\n"_852;
inline constexpr std::string_view hornici = "Horniků máš %d .\n"_852;
inline constexpr std::string_view level = "Technický level %d.\n"_852;
inline constexpr std::string_view sklad = "Na sklade máš %d t surovin a %d ks jídla.\n"_852;
inline constexpr std::string_view ceny = "Cena 1t rudy je %d $ , cena 1 jídla je %d $"_852;

// Ore sale.
inline constexpr std::string_view prodej = "\nKolik surovin prodáš:"_852;

// Daily events.
inline constexpr std::string_view zaval = "Zával v dole bylo zavaleno %d horniků. \n"_852;
inline constexpr std::string_view zlodej = "Zloděj ti ukradl %d peněz.\n"_852;
inline constexpr std::string_view pokles_ceny = "Cena surovin se snížila o %d $.\n"_852;
inline constexpr std::string_view dar = "Někdo obdaroval tvoji společnost částkou %d $.\n"_852;
inline constexpr std::string_view prekupnik = "Překupník ti nabizí jídlo za %d $.\n"_852;
inline constexpr std::string_view prekupnik_kolik = "Můžeš koupit %d ks jídla , kolik kopiš?.\n"_852;
inline constexpr std::string_view prichod = "Přišlo %d horniků."_852;
inline constexpr std::string_view epidemie = "Mezi horniky vypukla epidemie, zahynulo %d horniků."_852;

// Feeding.
inline constexpr std::string_view mas = "\n\nMaš %d $."_852;
inline constexpr std::string_view vyjde = "\nVýjde ti koupit %d kusů jídla."_852;
inline constexpr std::string_view kolik_jidla = "\nKolik koupiš jídla . (Nezapomeň 1 jídlo jeden horník):"_852;
inline constexpr std::string_view odeslo = "Odešlo %d horniků."_852;

// Menu.
inline constexpr std::string_view menu = "\nZvol jednu možnost:0-nic,1-nákup horniků,2-nákup technologie,3-úplatky.\n"_852;
inline constexpr std::string_view menu_konec = "10-Konec hry bez skore.\n"_852;

// Investments.
inline constexpr std::string_view muzes_horniku = "\nMůžeš koupit %d horniků.\n"_852;
inline constexpr std::string_view kolik_horniku = "Kolik chceš koupit nových horníků(1 horník 200$):"_852;
inline constexpr std::string_view technologie = "\nNákup technologie"_852;
inline constexpr std::string_view technologie_cara = "\n¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨"_852;
inline constexpr std::string_view tvuj_level = "\nTvůj důl má technický level %d.\n"_852;
inline constexpr std::string_view stroje = "Můžeš dokoupit %d strojů.{(tech+1)*500}\n"_852;
inline constexpr std::string_view kontakty = "\nDíky tvým kontaktům , můžeš zvýšit výkupni ceny rudy.\n"_852;
inline constexpr std::string_view uplatek =
    "O jeden dolar za tunu  zaplatíš 400$,můžeš si dovolit o %d$ změnit cenu.\n"_852;

// Jokes.
inline constexpr std::string_view vtip_uvod =
    "\nNováčci ti jsou vděční za práci a hýři samým vtipem , jeden jsi zaslechl.\n\n"_852;
inline constexpr std::string_view joke_file = "VTIPY.TXT";

// History chart.
inline constexpr std::string_view legenda_jidlo = "Jídlo $"_852;
inline constexpr std::string_view legenda_suroviny = "Suroviny $"_852;
inline constexpr std::string_view legenda_hornici = "Horníci"_852;

// Game over.
inline constexpr std::string_view vydrzel = "\n\n\n\n                  Ve své funkci jsi vydržel %d dnů.\n\n"_852;
inline constexpr std::string_view vytezil = "\n\n                Za celou hru jsi vytěžil %d tun rudy."_852;
inline constexpr std::string_view skore = "\n\n\n                           Tvé skore je %d . "_852;
inline constexpr std::string_view konec_hry = "Konec hry!"_852;

}  // namespace kavrin::texty
