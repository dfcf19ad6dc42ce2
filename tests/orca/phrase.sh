#!/bin/sh
# Speech Dispatcher's "generic" output module runs this once per phrase, in
# place of a synthesiser and a sound card:
#   phrase.sh TEXT LANGUAGE RATE LOG
# It writes the phrase to LOG at once ("begin"), then again with the time
# espeak-ng would take to speak it at that rate ("say"; measuring takes a
# moment, which a busy machine makes longer than the pause between two
# spoken phrases), takes that time, then writes "done". A key that silences
# the reader stops the module, which kills this script, so a phrase cut off
# has no "done" line.
text=$(printf %s "$1" | tr '\n' ' ')
language=$2
rate=$3
log=$4
printf '%s begin %s\n' "$(date +%s.%N)" "$text" >>"$log"
# espeak-ng writes 16-bit mono samples at 22050 Hz after a 44-byte header.
bytes=$(printf %s "$text" | espeak-ng -v "$language" -s "$rate" --stdout 2>/dev/null | wc -c)
seconds=$(awk -v b="$bytes" 'BEGIN { s = (b - 44) / 44100; if (s < 0) s = 0; printf "%.2f", s }')
printf '%s say %s %s\n' "$(date +%s.%N)" "$seconds" "$text" >>"$log"
sleep "$seconds"
printf '%s done %s\n' "$(date +%s.%N)" "$seconds" >>"$log"
