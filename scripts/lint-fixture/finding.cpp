// A compile unit with one finding of the lint: a function whose name breaks the naming rules.
int count_links(int rows) { return rows * 2; }

int main() { return count_links(0); }
