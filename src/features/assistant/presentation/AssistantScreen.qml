import Tolvane

PlaceholderPage { heading: "Zelmi" }
