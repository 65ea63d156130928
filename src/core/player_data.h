#pragma once

#include <string>

// The one way the game reads and writes the player's progress and settings. Every call forwards to
// SaveGameManager::Instance(), which must exist (it is created with the persistent objects); every
// Set* and DeleteAll rewrites "GameData.json" at once.
//
// The four maps are separate name spaces: SetInt("x", 1) makes HasKey("x") true, but
// GetString("x", "d") still returns "d".
//
// Without a live store (a scene started without the persistent objects) reads return their
// default, HasKey is false and writes are dropped; each such call logs an error.
class PlayerData {
public:
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static void SetBool(const std::string& key, bool value);
    static void SetFloat(const std::string& key, float value);

    static int GetInt(const std::string& key, int default_value = 0);
    static std::string GetString(const std::string& key, const std::string& default_value = "");
    static bool GetBool(const std::string& key, bool default_value = false);
    static float GetFloat(const std::string& key, float default_value = 0.0f);

    // Whether the key is in any of the four maps.
    static bool HasKey(const std::string& key);
    // Removes the key from the first map holding it (bool, float, int, string); the file keeps it
    // until the next write.
    static void DeleteKey(const std::string& key);
    // Empties the record and writes the file.
    static void DeleteAll();
};
