"""Painters, one module per screen; each returns the frames of its sheets."""
