# The scripts' words for the player, from the program's catalogues
# (po/program/), in the language the program speaks before a language is
# chosen: the desktop's. Sourced by play.sh and test.sh, run from the source
# folder.
#
#   script_says "English text with {1}" VALUE...   the line, in the desktop's language

# Whether the game has texts in language $1: Czech, and one for each po/*.po.
has_language() {
    [ "$1" = cs ] || [ -f "po/$1.po" ]
}

# The desktop's language, by the rule of desktop_language() in
# run/language.cpp (a test holds the two equal): the locale's variables, C
# meaning Czech, then the first of LANGUAGE that the game has, then the
# locale's own, then Czech.
desktop_language() {
    local locale= name code
    for name in LC_ALL LC_MESSAGES LANG; do
        if [ -n "${!name:-}" ]; then
            locale=${!name}
            break
        fi
    done
    case $locale in
    C | POSIX | C.*) echo cs && return ;;
    esac
    local IFS=:
    for name in ${LANGUAGE:-}; do
        code=${name%%[_.@]*}
        if [ -n "$code" ] && has_language "$code"; then
            echo "$code"
            return
        fi
    done
    code=${locale%%[_.@]*}
    if [ -n "$code" ] && has_language "$code"; then echo "$code"; else echo cs; fi
}

# word LANGUAGE "English text": the text in that language, or as it is where
# the catalogue has no translation.
word() {
    local catalogue=po/program/$1.po
    if [ ! -f "$catalogue" ]; then
        printf '%s' "$2"
        return
    fi
    awk -v wanted="$2" '
        function text(s) {
            s = substr(s, 2, length(s) - 2)
            out = ""
            while ((at = index(s, "\\")) > 0) {
                c = substr(s, at + 1, 1)
                out = out substr(s, 1, at - 1) (c == "n" ? "\n" : c == "t" ? "\t" : c)
                s = substr(s, at + 2)
            }
            return out s
        }
        function take() {
            if (part == "str" && id == wanted && found == "") found = str
        }
        /^msgid /  { take(); part = "id"; id = text(substr($0, 7)); str = ""; next }
        /^msgstr / { part = "str"; str = text(substr($0, 8)); next }
        /^"/       { if (part == "id") id = id text($0); else if (part == "str") str = str text($0); next }
                   { take(); part = "" }
        END        { take(); printf "%s", (found != "" ? found : wanted) }' "$catalogue"
}

script_says() {
    local line
    line=$(word "$(desktop_language)" "$1")
    shift
    local n=1 value
    for value in "$@"; do
        line=${line//\{$n\}/$value}
        n=$((n + 1))
    done
    printf '%s\n' "$line"
}
