-- The seed of the saved-games database "saves.sqlite": both tables, no rows.
-- `id` is the integer primary key (SQLite's row id); `saved_game_id` has
-- integer affinity; every other column keeps text as text.
CREATE TABLE savedgames (
    id INTEGER PRIMARY KEY,
    equipped_vehicle TEXT,
    equipped_weapon TEXT,
    equipped_sideweapon TEXT,
    unlocked_vehicles TEXT,
    unlocked_weapons TEXT,
    unlocked_sideweapons TEXT,
    notviewed_vehicles TEXT,
    notviewed_weapons TEXT,
    notviewed_sideweapons TEXT
);
CREATE TABLE currentsavedgame (
    id INTEGER PRIMARY KEY,
    saved_game_id INTEGER
);
