int main() { return 0; } // placeholder until the server peer exists
