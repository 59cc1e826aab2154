// The terminal device: shows the emulated screen with ncurses and reads keys.
