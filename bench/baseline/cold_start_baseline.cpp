// The yardstick of bench_cold_start: a program that does nothing, linked with every library the
// desktop program links (and made to load them all), so that starting it costs what loading
// those libraries costs and nothing else.
int main() { return 0; }
