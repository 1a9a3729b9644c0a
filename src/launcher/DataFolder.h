#pragma once
// Where the program keeps its files (links.dat).

// Sets DataFolder (ending in a backslash). For now this is the folder of the program file
// itself; finding, creating and testing a folder of its own, and asking the user for another
// base folder, come with the data-folder work.
void ResolveDataFolder();
