// Program entry: start-up, then the command loop or the benchmark.
int main() { return 0; }
