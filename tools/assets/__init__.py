"""Tindrakel's asset generator: every picture is vector-drawn in design units
by one painter that is run at scale 1 and 2 (supersampled, then reduced), so
both sizes match.  The output is deterministic: fixed geometry, seeded noise,
no timestamps in PNG or Ogg files."""

