# Sourced by the end-to-end scripts: the one day a run happens on. The sample shop is made on it
# and the program runs on it (faketime's library preloaded, its clock running from 10:00), and
# every date a script types or expects is counted from it, so no run depends on the calendar.
# ESTOQUE_E2E_DAY (YYYY-MM-DD) moves it: the suite runs the scripts that type dates once more
# on a day more than a year ahead, at a month's end.
# Exits 77 (skipped) when faketime is missing.

shop_day=${ESTOQUE_E2E_DAY:-2026-12-16}
[[ "$shop_day" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] && date -d "$shop_day" >/dev/null 2>&1 ||
  { echo "ESTOQUE_E2E_DAY is not a day (YYYY-MM-DD): $shop_day"; exit 1; }
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$faketime_lib" ] || { echo "faketime is not installed: end-to-end test skipped"; exit 77; }

# The variables that put a program on the shop's day. A sanitizer build's runtime accepts a
# library preloaded ahead of it only when told to.
shop_clock=(LD_PRELOAD="$faketime_lib" FAKETIME="@$shop_day 10:00:00"
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
# The same as words of a command line typed into a shell (ends with a blank).
shop_clock_words=$(printf '%q ' "${shop_clock[@]}")
on_shop_day() { env "${shop_clock[@]}" "$@"; }

# The sample shop made on the shop's day in the folder given.
make_shop() { on_shop_day "$instalar" "$1" --demo >/dev/null; }

# Day N after the shop's day (N may be negative): as typed into a date field (ddmmyyyy), as
# shown (dd/mm/yyyy) and as a Python check reads it (YYYY-MM-DD).
typed_day() { date -d "$shop_day $1 days" +%d%m%Y; }
shown_day() { date -d "$shop_day $1 days" +%d/%m/%Y; }
iso_day() { date -d "$shop_day $1 days" +%F; }
