#pragma once
// Developer commands on the save file; nothing in the game calls them.
namespace br {

struct SaveDataEditor {
    static void LoadGameData();
    static void SaveGameData();
    static void DeleteGameData();
};

}  // namespace br
